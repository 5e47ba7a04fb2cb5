#pragma once

#include <QAbstractTableModel>

#include "siapc/registros/DefinicaoCadastro.h"

namespace volda::db {
class MemTable;
}

namespace volda::siapc {

// Read-only grid model over one own-register table: the definition's grid
// columns, rows in the table's order, alternating row backgrounds by
// record number (the first row the lighter one).
class ModeloCadastroProprio : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloCadastroProprio(const DefinicaoCadastro& def, const db::MemTable& tabela, QObject* parent = nullptr);

    // The table changed (opened, saved, edited): read it again.
    void recarrega();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const DefinicaoCadastro& m_def;
    const db::MemTable& m_tabela;
};

} // namespace volda::siapc
