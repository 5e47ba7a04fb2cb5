#include "reports/rcl_annexes/forms/TFrmAnexosLC101.h"

#include <memory>

#include <QDialog>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace volda::reports::rcl {

namespace {

constexpr int kMarca = Qt::UserRole + 1;

QLabel* cabecalho(const QString& texto, QWidget* parent)
{
    auto* l = new QLabel(texto, parent);
    l->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; padding: 6px; background: #dce6f1; }"));
    return l;
}

} // namespace

QList<ItemAnexoLC101> itensRREO(const DialogosLC101& d)
{
    return {
        {QStringLiteral("ANEXO I"), QStringLiteral("DEMONSTRATIVO DA RECEITA CORRENTE LÍQUIDA"), d.rreoAnexoI},
        {QStringLiteral("ANEXO IV"), QStringLiteral("RECEITAS DE OPERAÇÕES DE CRÉDITO E DESPESAS DE CAPITAL"), d.rreoAnexoIV},
    };
}

QList<ItemAnexoLC101> itensRGF(const DialogosLC101& d)
{
    return {
        {QStringLiteral("ANEXO II"), QStringLiteral("DEMONSTRATIVO DA DESPESA COM PESSOAL"), d.rgfAnexoII},
        {QStringLiteral("ANEXO III"), QStringLiteral("DEMONSTRATIVO DA DISPONIBILIDADE DE CAIXA"), d.rgfAnexoIII},
        {QStringLiteral("ANEXO IV"), QStringLiteral("DEMONSTRATIVO DA DÍVIDA CONSOLIDADA LÍQUIDA"), d.rgfAnexoIV},
        {QStringLiteral("ANEXO V"), QStringLiteral("DEMONSTRATIVO DAS GARANTIAS E CONTRAGARANTIAS DE VALORES"), d.rgfAnexoV},
        {QStringLiteral("ANEXO VI"), QStringLiteral("DEMONSTRATIVO DAS OPERAÇÕES DE CRÉDITO"), d.rgfAnexoVI},
        {QStringLiteral("ANEXO VII"), QStringLiteral("DEMONSTRATIVO DOS RESTOS A PAGAR"), d.rgfAnexoVII},
    };
}

TFrmAnexosLC101::TFrmAnexosLC101(const DialogosLC101& dialogos, QWidget* parent)
    : QWidget(parent), m_itensRREO(itensRREO(dialogos)), m_itensRGF(itensRGF(dialogos))
{
    setObjectName(QStringLiteral("TFrmAnexosLC101"));
    setWindowTitle(QStringLiteral("Anexos LC101"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* titulo = new QLabel(QStringLiteral("Anexos LC101"), this);
    titulo->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; font-size: 13pt; padding: 8px; "
                                         "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f4e79, "
                                         "stop:1 #5b9bd5); }"));
    m_paginas = new QTabWidget(this);
    auto* tsRREO = new QWidget;
    tsRREO->setObjectName(QStringLiteral("TsRREO"));
    auto* tsRGF = new QWidget;
    tsRGF->setObjectName(QStringLiteral("TsRGF"));
    m_rreo = montaLista(m_itensRREO, QStringLiteral("LstRREO"));
    m_rgf = montaLista(m_itensRGF, QStringLiteral("LstRGF"));
    auto* l1 = new QVBoxLayout(tsRREO);
    l1->addWidget(cabecalho(QStringLiteral("   ANEXOS RREO"), tsRREO));
    l1->addWidget(m_rreo);
    auto* l2 = new QVBoxLayout(tsRGF);
    l2->addWidget(cabecalho(QStringLiteral("   ANEXOS RGF"), tsRGF));
    l2->addWidget(m_rgf);
    m_paginas->addTab(tsRREO, QStringLiteral("RREO"));
    m_paginas->addTab(tsRGF, QStringLiteral("RGF"));
    m_paginas->setCurrentWidget(tsRGF);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addWidget(m_paginas, 1);
    connect(m_rreo, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { abreItem(m_rreo, i); });
    connect(m_rgf, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { abreItem(m_rgf, i); });
}

QTreeWidget* TFrmAnexosLC101::montaLista(const QList<ItemAnexoLC101>& itens, const QString& nome)
{
    auto* lista = new QTreeWidget;
    lista->setObjectName(nome);
    lista->setColumnCount(2);
    lista->setHeaderLabels({QStringLiteral("ANEXO"), QStringLiteral("DESCRIÇÃO")});
    lista->setRootIsDecorated(false);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setCursor(Qt::PointingHandCursor);
    lista->header()->resizeSection(0, 110);
    // Every row holds an icon of the mark's size from the start (a blank one
    // until it is opened): the mark then changes no row's height nor its
    // text's place, and a click lands on the row that was under it.
    const int linha = lista->fontMetrics().height();
    lista->setIconSize(QSize(linha, linha));
    lista->setUniformRowHeights(true);
    QPixmap vazio(linha, linha);
    vazio.fill(Qt::transparent);
    const QIcon semMarca(vazio);
    for (const ItemAnexoLC101& i : itens) {
        auto* item = new QTreeWidgetItem(lista, {i.anexo, i.descricao});
        item->setIcon(0, semMarca);
        if (!i.abre) {
            item->setDisabled(true);
            item->setToolTip(1, QStringLiteral("Ainda não disponível nesta versão."));
        }
    }
    return lista;
}

bool TFrmAnexosLC101::marcado(const QTreeWidgetItem* item)
{
    return item && item->data(0, kMarca).toBool();
}

void TFrmAnexosLC101::abreItem(QTreeWidget* lista, QTreeWidgetItem* item)
{
    if (!item)
        return;
    const int indice = lista->indexOfTopLevelItem(item);
    const QList<ItemAnexoLC101>& itens = lista == m_rreo ? m_itensRREO : m_itensRGF;
    if (indice < 0 || indice >= itens.size() || !itens[indice].abre)
        return;
    std::unique_ptr<QDialog> dialogo(itens[indice].abre(this));
    if (dialogo)
        dialogo->exec();
    item->setData(0, kMarca, true);
    item->setIcon(0, style()->standardIcon(QStyle::SP_DialogApplyButton));
}

} // namespace volda::reports::rcl
