/*
 * Shows a register table in a grid without copying it: a cell is read from the table when the view
 * asks for it. The definition supplies the column names and titles, and both objects are held by
 * reference and must outlive the model. Whoever changes the table calls recarrega so that the
 * views ask again.
 */
#include "siapc/forms/ModeloCadastroProprio.h"

#include <QBrush>
#include <QColor>

#include "platform/db/MemTable.h"

namespace volda::siapc {

ModeloCadastroProprio::ModeloCadastroProprio(const DefinicaoCadastro& def, const db::MemTable& tabela,
                                             QObject* parent)
    : QAbstractTableModel(parent)
    , m_def(def)
    , m_tabela(tabela)
{
}

void ModeloCadastroProprio::recarrega()
{
    // An empty reset is enough: the model caches nothing, and the reset makes the views drop their
    // old indexes and row count.
    beginResetModel();
    endResetModel();
}

int ModeloCadastroProprio::rowCount(const QModelIndex& parent) const
{
    // Rows exist only under the invalid root index, which keeps the model a flat table.
    return parent.isValid() ? 0 : m_tabela.rowCount();
}

int ModeloCadastroProprio::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_def.grade.size());
}

QVariant ModeloCadastroProprio::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_tabela.rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        // The column is found by name, so the table's own column order does not matter. A name the
        // table lacks gives a blank cell.
        const int coluna = m_tabela.columnIndex(m_def.grade[std::size_t(index.column())].first);
        return coluna < 0 ? QVariant() : QVariant(m_tabela.value(index.row(), coluna).toString());
    }
    case Qt::BackgroundRole: {
        const bool impar = (index.row() + 1) % 2 == 1;
        return QBrush(impar ? QColor(226, 241, 241) : QColor(184, 220, 220));
    }
    case Qt::ForegroundRole:
        return QBrush(Qt::black);
    default:
        return {};
    }
}

QVariant ModeloCadastroProprio::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < int(m_def.grade.size()))
        return m_def.grade[std::size_t(section)].second;
    // Vertical headers and other roles get Qt's default, which numbers rows from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace volda::siapc
