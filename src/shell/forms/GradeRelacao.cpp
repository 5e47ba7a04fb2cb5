/*
 * Shows a db::MemTable as an editable grid, with a list of ColunaRelacao tying each grid column to
 * a table field. The model keeps no copy of the data: it reads the table at each request. An
 * edited value goes from the delegate to ModeloRelacao::setData, which either writes it to the
 * table or passes it to the m_aoEditar handler. In the second case the model is reset and the
 * cursor put back on the cell, but when the edit comes from the grid this waits until the editor
 * is closed.
 */
#include "shell/forms/GradeRelacao.h"

#include <algorithm>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/db/MemTable.h"
#include "shell/funcoes/FuncoesTexto.h"
#include "shell/relacoes/GravaRelacao.h"

namespace volda::shell {

namespace {

// Paints the cells and makes their editors, reading the column definitions from the grid's model
// at each call.
class DelegateRelacao : public QStyledItemDelegate {
public:
    explicit DelegateRelacao(GradeRelacao* grade)
        : QStyledItemDelegate(grade)
        , m_grade(grade)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const ColunaRelacao& c = m_grade->modelo()->colunas().at(size_t(index.column()));
        QColor fundo;
        // A column's own colour wins over everything else. Otherwise the fill marking applies only
        // to editable columns and only while the grid has it on; text that trims to nothing counts
        // as empty.
        if (c.fundo.isValid())
            fundo = c.fundo;
        else
            fundo = GradeRelacao::CorFundo(index.row(), opt.state, c.editavel && m_grade->marcaPreenchimento(),
                                           trimText(index.data(Qt::DisplayRole).toString()).isEmpty());
        painter->fillRect(opt.rect, fundo);
        opt.backgroundBrush = fundo;
        // Without these states the style does not draw its own highlight over the colour chosen
        // above.
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        opt.palette.setColor(QPalette::Text, Qt::black);
        QStyledItemDelegate::paint(painter, opt, index);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const ColunaRelacao& c = m_grade->modelo()->colunas().at(size_t(index.column()));
        if (!c.lista.isEmpty()) {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->addItems(c.lista);
            // Inline completion would turn a typed "1" into the first code
            // starting with it ("10"): what was typed goes to the check as typed.
            combo->setCompleter(nullptr);
            combo->setInsertPolicy(QComboBox::NoInsert);
            return combo;
        }
        return new QLineEdit(parent);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString texto = index.data(Qt::EditRole).toString();
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            combo->setCurrentText(texto);
            // A key that opens the cell replaces its value, as in a text cell.
            combo->lineEdit()->selectAll();
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(texto);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        QString texto;
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            texto = combo->currentText();
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            texto = edit->text();
        // An unchanged text is not sent on, so opening a cell and leaving it neither writes the
        // table nor calls the edit handler.
        if (texto != index.data(Qt::EditRole).toString())
            model->setData(index, texto, Qt::EditRole);
    }

private:
    GradeRelacao* m_grade;
};

} // namespace

// Only a reference to the table is kept, so the table must outlive the model.
ModeloRelacao::ModeloRelacao(db::MemTable& tabela, std::vector<ColunaRelacao> colunas, QObject* parent)
    : QAbstractTableModel(parent)
    , m_tabela(tabela)
    , m_colunas(std::move(colunas))
{
}

// To be called after the table was read again. A full reset makes the views drop their current
// cell and any open editor, which is why the edit path delays it and restores the cursor
// afterwards.
void ModeloRelacao::recarregado()
{
    beginResetModel();
    endResetModel();
}

int ModeloRelacao::rowCount(const QModelIndex& parent) const
{
    // A valid parent means a child level, which a flat table does not have. A table without
    // columns counts as having no rows.
    return parent.isValid() || m_tabela.columnCount() == 0 ? 0 : m_tabela.rowCount();
}

int ModeloRelacao::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_colunas.size());
}

QVariant ModeloRelacao::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || index.row() >= rowCount())
        return {};
    // The field is looked up by name at each read, so the table's column order does not matter; an
    // unknown field shows as an empty cell.
    const int c = m_tabela.columnIndex(m_colunas.at(size_t(index.column())).campo);
    if (c < 0)
        return {};
    return m_tabela.value(index.row(), c).toString();
}

QVariant ModeloRelacao::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < int(m_colunas.size()))
        return m_colunas[size_t(section)].titulo;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ModeloRelacao::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && m_colunas.at(size_t(index.column())).editavel)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModeloRelacao::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_colunas.at(size_t(index.column())).editavel)
        return false;
    const QString campo = m_colunas[size_t(index.column())].campo;
    QString texto = value.toString();
    if (m_maiusculas)
        texto = MaiusculasAZ(texto);
    // With a handler set, the model does not write the table itself: storing the value is left to
    // the handler.
    if (m_aoEditar) {
        // A box the handler shows takes the focus from the cell editor,
        // which would commit the same value again.
        if (m_emEdicao)
            return false;
        m_emEdicao = true;
        // The destructor clears the flag even when the handler throws; otherwise every later edit
        // would be refused.
        struct Fim {
            bool& f;
            ~Fim() { f = false; }
        } fim{m_emEdicao};
        m_aoEditar(index.row(), campo, texto);
        // The handler may have read the table again: redraw it whole, once
        // the grid has closed the editor that gave the value.
        m_linhaPendente = index.row();
        // Row and column are kept as numbers because the reset makes model indexes invalid.
        m_colunaPendente = index.column();
        // The grid asks for the delay while it commits an editor. A setData call from elsewhere
        // reloads at once.
        if (!m_adiaRecarga)
            recarregaPendente();
        return true;
    }
    // Empty text is stored as a default-made db::Value, not as an empty string.
    m_tabela.setValue(index.row(), campo, texto.isEmpty() ? db::Value() : db::Value(texto));
    // The whole row is announced as changed, not just the edited cell.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

void ModeloRelacao::recarregaPendente()
{
    // A negative row means nothing is waiting, so closing an editor that changed nothing causes no
    // reset.
    if (m_linhaPendente < 0)
        return;
    const int linha = m_linhaPendente;
    const int coluna = m_colunaPendente;
    // Cleared before the reset and the signal, so a call that comes back here during them finds
    // nothing to do. The reset comes before the signal because it would drop the cursor the signal
    // restores.
    m_linhaPendente = m_colunaPendente = -1;
    recarregado();
    emit celulaEditada(linha, coluna);
}

GradeRelacao::GradeRelacao(QWidget* parent)
    : QTableView(parent)
{
    setItemDelegate(new DelegateRelacao(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->hide();
}

void GradeRelacao::setModelo(ModeloRelacao* modelo)
{
    m_modelo = modelo;
    setModel(modelo);
    connect(modelo, &ModeloRelacao::celulaEditada, this, [this](int linha, int coluna) {
        // The reload may have left fewer rows; the cursor is then not restored.
        if (linha < m_modelo->rowCount())
            setCurrentIndex(m_modelo->index(linha, coluna));
    });
    ajustaLarguras();
}

// Each column gets the larger of its design and title widths. If the sum is over `largura`, the
// widest column, the first one on a tie, gives up the excess but never goes below its title. With
// designs 100, 300, 80, titles 60, 90, 120 and 450 available, the widths start as 100, 300, 120;
// the 70 too many come off the second, leaving 230. `titulos` needs an entry for each one in
// `desenho`.
std::vector<int> GradeRelacao::LargurasColunas(const std::vector<int>& desenho, const std::vector<int>& titulos,
                                               int largura)
{
    std::vector<int> w(desenho.size());
    int total = 0;
    size_t maior = 0;
    for (size_t i = 0; i < desenho.size(); ++i) {
        w[i] = std::max(desenho[i], titulos[i]);
        total += w[i];
        if (w[i] > w[maior])
            maior = i;
    }
    if (!w.empty() && largura > 0 && total > largura)
        w[maior] = std::max(titulos[maior], w[maior] - (total - largura));
    return w;
}

void GradeRelacao::ajustaLarguras()
{
    if (!m_modelo)
        return;
    std::vector<int> desenho, titulos;
    // Titles are measured in bold, so the width is enough for a header drawn in bold.
    QFont negrito = horizontalHeader()->font();
    negrito.setBold(true);
    const QFontMetrics fm(negrito);
    for (const ColunaRelacao& c : m_modelo->colunas()) {
        desenho.push_back(c.largura);
        titulos.push_back(fm.horizontalAdvance(c.titulo) + 16);
    }
    // The viewport's width leaves out the vertical scroll bar, so the columns are fitted to the
    // space really visible.
    const std::vector<int> w = LargurasColunas(desenho, titulos, viewport()->width());
    for (size_t i = 0; i < w.size(); ++i)
        setColumnWidth(int(i), w[i]);
}

void GradeRelacao::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    ajustaLarguras();
}

void GradeRelacao::commitData(QWidget* editor)
{
    // A value taken may read the table again; its reload waits for the
    // editor to close, so this view never lets go of an editor it is
    // still committing (which Qt would report on the standard error).
    if (m_modelo)
        m_modelo->setAdiaRecarga(true);
    QTableView::commitData(editor);
    if (m_modelo)
        m_modelo->setAdiaRecarga(false);
}

void GradeRelacao::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // A message the value brought takes the focus from the editor, and the
    // delegate closes it then; its later close is of an editor this view
    // no longer holds. The keyboard goes back to the grid either way.
    const QModelIndex celula = editor ? indexAt(editor->geometry().center()) : QModelIndex();
    if (celula.isValid() && indexWidget(celula) == editor)
        QTableView::closeEditor(editor, hint);
    else if (isVisible())
        setFocus();
    // Runs the reload that commitData put off, now that the base class has let go of the editor.
    if (m_modelo)
        m_modelo->recarregaPendente();
}

// Takes over a value still being typed, for callers that need the model up to date without the
// user leaving the cell. It does nothing when no cell is being edited.
void GradeRelacao::confirmaEdicao()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        // Commit first, then close: the close is what runs the reload left waiting by the commit.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

QColor GradeRelacao::CorFundo(int linha, QStyle::State estado, bool colunaEditavel, bool valorVazio)
{
    // The fill marking comes before the selection, so a selected cell of a marked column stays red
    // when empty and green when filled.
    if (colunaEditavel)
        return valorVazio ? QColor(255, 128, 128) : QColor(192, 220, 192);
    if (estado & (QStyle::State_Selected | QStyle::State_HasFocus))
        return QColor(247, 222, 156);
    // Row 0 and the other even rows take the darker stripe, row 1 and the odd ones the lighter.
    return linha % 2 == 0 ? QColor(218, 218, 197) : QColor(249, 249, 247);
}

} // namespace volda::shell
