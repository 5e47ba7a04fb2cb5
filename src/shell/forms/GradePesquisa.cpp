/*
 * Fills a table view from lists of texts and paints it through its own delegate. The dialog sets
 * the columns first and the rows after, since setting the columns clears the model. Row numbers
 * match the order of the list given to DefineLinhas, and LinhaAtual returns a position in that
 * same list. CorFundo picks each cell's background from its row and drawing state.
 */
#include "shell/forms/GradePesquisa.h"

#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

namespace volda::shell {

namespace {

const QColor kCorImpar(239, 239, 230);
const QColor kCorPar(247, 247, 239);
const QColor kCorSelecionada(247, 222, 156);

// Fills the cell with the row's colour, then lets the base class draw the text over it.
class ZebraDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QColor fundo = GradePesquisa::CorFundo(index.row(), option.state);
        painter->fillRect(option.rect, fundo);
        QStyleOptionViewItem opt(option);
        // The colours above replace the style's own selection drawing.
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        // Both text colours are forced to black so that the text stays readable on the light
        // backgrounds whatever the system palette is.
        opt.palette.setColor(QPalette::Text, Qt::black);
        opt.palette.setColor(QPalette::HighlightedText, Qt::black);
        QStyledItemDelegate::paint(painter, opt, index);
    }
};

} // namespace

GradePesquisa::GradePesquisa(QWidget* parent)
    : QTableView(parent)
    , m_modelo(new QStandardItemModel(this))
{
    setModel(m_modelo);
    setItemDelegate(new ZebraDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab moves on to the dialog's next control instead of walking through the cells.
    setTabKeyNavigation(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
}

void GradePesquisa::DefineColunas(const QStringList& titulos)
{
    m_modelo->clear();
    m_modelo->setHorizontalHeaderLabels(titulos);
}

void GradePesquisa::DefineLinhas(const QList<QStringList>& linhas)
{
    // Removing the rows keeps the column titles, which clear would drop as well.
    m_modelo->removeRows(0, m_modelo->rowCount());
    for (const QStringList& linha : linhas) {
        QList<QStandardItem*> itens;
        for (const QString& texto : linha) {
            auto* item = new QStandardItem(texto);
            item->setEditable(false);
            itens.append(item);
        }
        // The model takes ownership of the items.
        m_modelo->appendRow(itens);
    }
    if (m_modelo->rowCount() > 0)
        setCurrentIndex(m_modelo->index(0, 0));
}

int GradePesquisa::LinhaAtual() const
{
    const QModelIndex atual = currentIndex();
    return atual.isValid() ? atual.row() : -1;
}

QColor GradePesquisa::CorFundo(int linha, QStyle::State estado)
{
    if (estado & (QStyle::State_Selected | QStyle::State_HasFocus))
        return kCorSelecionada;
    // Row 0 gives (0 + 1) % 2 = 1 and takes kCorImpar; row 1 gives 0 and takes kCorPar.
    return (linha + 1) % 2 == 1 ? kCorImpar : kCorPar;
}

} // namespace volda::shell
