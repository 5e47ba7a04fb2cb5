#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "platform/db/Decimal.h"
#include "platform/db/Value.h"
#include "platform/report/RowSource.h"

namespace volda::db {
class Connection;
}

namespace volda::anexos {

struct ConsultaRelatorio;

// The rows of one report query, read once and kept for the statement that
// prints them (a section has tens of rows). As a report pipeline it gives
// each field's plain text: amounts with '.' and every decimal place.
class TabelaConsulta : public report::RowSource {
public:
    TabelaConsulta() = default;
    // Runs the query in a read-only transaction of its own; database errors
    // are thrown (db::DbError).
    static TabelaConsulta abre(db::Connection& conexao, const ConsultaRelatorio& consulta);

    const QStringList& colunas() const { return m_colunas; }
    int linhas() const { return int(m_linhas.size()); }
    db::Value valor(int linha, const QString& coluna) const;
    // Sum of a numeric column (nulls count 0).
    Decimal soma(const QString& coluna) const;
    // True when some row has a non-zero amount in the column.
    bool temValor(const QString& coluna) const;
    // The first row's value of a column; Null when there is no row.
    db::Value primeiro(const QString& coluna) const;

    bool isEmpty() override { return m_linhas.empty(); }
    void rewind() override { m_atual = -1; }
    bool next() override;
    QString text(const QString& field) const override;

private:
    int indice(const QString& coluna) const;

    QStringList m_colunas;
    std::vector<std::vector<db::Value>> m_linhas;
    int m_atual = -1;
};

} // namespace volda::anexos
