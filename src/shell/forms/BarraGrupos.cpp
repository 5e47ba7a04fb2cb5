/*
 * Stacks groups as pairs of widgets in one vertical layout: a checkable caption button and, right
 * under it, a body holding the commands. A click on a caption goes through the group's index to
 * abreGrupo or fechaGrupo. That index is the position in m_grupos, so a group must be added before
 * its commands. The open state is kept nowhere else than in the caption's checked flag, and both
 * methods set the body's visibility together with it.
 */
#include "shell/forms/BarraGrupos.h"

#include <QAbstractButton>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ControlTag.h"

namespace volda::shell {

namespace {

// Caption band: bold black text on a white-to-teal gradient.
const char* const kEstiloCabecalho =
    "QToolButton { font-weight: bold; color: black; border: 1px solid #006060;"
    " padding: 4px; text-align: left;"
    " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 white, stop:1 #008080); }";

} // namespace

BarraGrupos::BarraGrupos(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    // A group bar of its own painting: the flat look leaves it alone.
    controls::setControlTag(*this, 99);
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(2);
    // This stretch stays the last layout item and takes the spare height; adicionaGrupo counts on
    // it being there.
    m_layout->addStretch(1);
}

int BarraGrupos::adicionaGrupo(const QString& caption)
{
    Grupo g;
    g.cabecalho = new QToolButton(this);
    g.cabecalho->setText(caption);
    g.cabecalho->setCheckable(true);
    g.cabecalho->setAutoRaise(false);
    g.cabecalho->setToolButtonStyle(Qt::ToolButtonTextOnly);
    g.cabecalho->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    g.cabecalho->setStyleSheet(QString::fromLatin1(kEstiloCabecalho));
    g.corpo = new QWidget(this);
    g.comandos = new QVBoxLayout(g.corpo);
    g.comandos->setContentsMargins(0, 2, 0, 6);
    g.comandos->setSpacing(2);
    g.corpo->hide();

    const int indice = int(m_grupos.size());
    // With two groups present the layout has 2 * 2 + 1 = 5 items, so the caption goes in at 4, the
    // body at 5, and the stretch moves to 6.
    const int pos = m_layout->count() - 1;  // before the stretch
    m_layout->insertWidget(pos, g.cabecalho);
    m_layout->insertWidget(pos + 1, g.corpo);
    // The button has toggled itself before clicked arrives, so `aberto` is the new state.
    // setChecked does not emit clicked, so abreGrupo cannot come back through here.
    connect(g.cabecalho, &QToolButton::clicked, this, [this, indice](bool aberto) {
        if (aberto)
            abreGrupo(indice);
        else
            fechaGrupo(indice);
    });
    m_grupos.push_back(g);
    return indice;
}

void BarraGrupos::adicionaComando(int grupo, QAbstractButton* comando)
{
    Grupo& g = m_grupos.at(grupo);
    comando->setParent(g.corpo);
    g.comandos->addWidget(comando);
}

bool BarraGrupos::grupoAberto(int grupo) const
{
    return m_grupos.at(grupo).cabecalho->isChecked();
}

void BarraGrupos::abreGrupo(int grupo)
{
    for (int i = 0; i < int(m_grupos.size()); ++i) {
        const bool aberto = i == grupo;
        m_grupos[i].cabecalho->setChecked(aberto);
        m_grupos[i].corpo->setVisible(aberto);
    }
}

void BarraGrupos::fechaGrupo(int grupo)
{
    m_grupos.at(grupo).cabecalho->setChecked(false);
    m_grupos.at(grupo).corpo->hide();
}

void BarraGrupos::paintEvent(QPaintEvent*)
{
    // Teal-to-black, top to bottom.
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0, 128, 128));
    g.setColorAt(1, Qt::black);
    p.fillRect(rect(), g);
}

} // namespace volda::shell
