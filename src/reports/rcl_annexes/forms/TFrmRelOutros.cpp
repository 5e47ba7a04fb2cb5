#include "reports/rcl_annexes/forms/TFrmRelOutros.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "controls/forms/TEvNumEdit.h"
#include "platform/ui/MessageDialogs.h"
#include "reports/rcl_annexes/anexos/TdmRelOutros.h"

namespace volda::anexos {

namespace {

const char* const kMeses[13] = {"Janeiro", "Fevereiro", "Março",    "Abril",    "Maio",     "Junho",       "Julho",
                                "Agosto",  "Setembro",  "Outubro", "Novembro", "Dezembro", "13º Subsídio"};
const char* const kNomes[13] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun", "Jul", "Ago", "Set", "Out", "Nov", "Dez", "13"};

QGroupBox* quadro(const QString& titulo, const QString& coluna, std::array<controls::TEvNumEdit*, 13>& edits,
                  QWidget* parent)
{
    auto* g = new QGroupBox(titulo, parent);
    auto* grade = new QGridLayout(g);
    for (int i = 0; i < 13; ++i) {
        auto* e = new controls::TEvNumEdit(g);
        e->setObjectName(QStringLiteral("edt%1%2").arg(QLatin1String(kNomes[i]), coluna));
        e->setDecimals(2);
        edits[i] = e;
        grade->addWidget(new QLabel(QString::fromUtf8(kMeses[i]), g), i, 0);
        grade->addWidget(e, i, 1);
    }
    return g;
}

} // namespace

TFrmRelOutros::TFrmRelOutros(DependenciasRelatorio deps, QWidget* parent)
    : QWidget(parent), m_deps(std::move(deps)), _dmRelOutros(std::make_unique<TdmRelOutros>(AmbienteDoTdm(m_deps.dm)))
{
    setObjectName(QStringLiteral("FrmRelOutros"));
    setWindowTitle(QStringLiteral("Outros Anexos"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_paginas = new QTabWidget(this);

    auto* parametros = new QTabWidget;
    auto* anexo5 = new QWidget;
    auto* la = new QVBoxLayout(anexo5);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Número de Habitantes"), anexo5));
    m_habitantes = new controls::TEvNumEdit(anexo5);
    m_habitantes->setObjectName(QStringLiteral("edtHabitantes"));
    m_habitantes->setDecimals(0);
    linha->addWidget(m_habitantes);
    linha->addStretch(1);
    la->addLayout(linha);
    auto* quadros = new QHBoxLayout;
    quadros->addWidget(quadro(QStringLiteral("Subsídio Dep. Estadual RS (Quadro 1 - Coluna A)"), "A", m_a, anexo5));
    quadros->addWidget(
        quadro(QStringLiteral("Subsídio Fixado - Vereador / 13º Subsídio (Quadro 1 - Coluna C)"), "C", m_c, anexo5));
    la->addLayout(quadros);
    la->addStretch(1);
    parametros->addTab(anexo5, QStringLiteral("Anexo V"));

    m_frame = new FrameRelatorio(
        m_deps, *_dmRelOutros, QStringLiteral("Outros Anexos"),
        {QStringLiteral("ANEXO V - LIMITE DE REMUNERAÇÃO DOS VEREADORES")},
        [this](int) {
            return _dmRelOutros->RelatorioAnexo5(Parametros(), HabitantesInformados(m_habitantes->text()));
        });
    m_frame->antesDoRelatorio = [this] {
        if (m_habitantes->text().trimmed().isEmpty())
            m_habitantes->setText(QStringLiteral("0"));
    };
    m_paginas->addTab(m_frame, QStringLiteral("Anexos"));
    m_paginas->addTab(parametros, QStringLiteral("Parâmetros"));
    // The pages take the window's colour, as Saúde and Ensino show it: the
    // group boxes paint their titles in that colour, which would otherwise
    // stand out as a grey patch on the tab's lighter pane.
    for (QWidget* pagina : std::initializer_list<QWidget*>{m_frame, parametros, anexo5})
        pagina->setAutoFillBackground(true);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_paginas);
}

TFrmRelOutros::~TFrmRelOutros() = default;

ParametrosAnexo5 TFrmRelOutros::Parametros() const
{
    ParametrosAnexo5 p;
    p.habitantes = m_habitantes->text().trimmed();
    for (int i = 0; i < 13; ++i) {
        p.colunaA[i] = m_a[i]->Value();
        p.colunaC[i] = m_c[i]->Value();
    }
    return p;
}

void TFrmRelOutros::leParametros()
{
    m_lido = true;
    QStringList erros;
    const ParametrosAnexo5 p = LeParametrosAnexo5(m_deps.arquivoParametros, &erros);
    for (const QString& e : erros)
        m_deps.dialogs.messageDlg(e + QStringLiteral(" Corrija-o na aba \"Parâmetros\" e feche a tela para gravá-lo."),
                                  ui::DialogType::Warning, ui::Button::Ok);
    m_habitantes->setText(p.habitantes);
    if (m_habitantes->Value().isZero())
        m_habitantes->setText(_dmRelOutros->ambiente().habitantes);
    for (int i = 0; i < 13; ++i) {
        m_a[i]->setValue(p.colunaA[i]);
        m_c[i]->setValue(p.colunaC[i]);
    }
}

void TFrmRelOutros::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_lido) {
        m_paginas->setCurrentIndex(0);
        leParametros();
    }
}

void TFrmRelOutros::closeEvent(QCloseEvent* event)
{
    if (!m_deps.arquivoParametros.isEmpty() && !GravaParametrosAnexo5(m_deps.arquivoParametros, Parametros()))
        m_deps.dialogs.messageDlg(QStringLiteral("Não foi possível gravar os parâmetros em %1.")
                                      .arg(m_deps.arquivoParametros),
                                  ui::DialogType::Warning, ui::Button::Ok);
    QWidget::closeEvent(event);
}

} // namespace volda::anexos
