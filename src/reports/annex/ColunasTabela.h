#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/db/Value.h"
#include "reports/annex/LinhasAnexo.h"

namespace volda::reports::anexo {

// A stored table's columns as data: each column's name, which is also the
// name of its parameter, and what a row puts in it. The insert, the update
// and the binds are written from the one list, so a column cannot be bound
// under a name the statement does not have.
template <typename Linha>
struct Coluna {
    QString nome;
    std::function<db::Value(const Linha&)> valor;
};

inline db::Value valorColuna(const std::optional<Decimal>& v)
{
    return v ? db::Value(*v) : db::Value();
}
template <typename T>
db::Value valorColuna(const T& v)
{
    return db::Value(v);
}

// The column `nome` holding member `membro` of the row (a member of a base
// of `Linha` too); an empty optional is stored as null.
template <typename Linha, typename Base, typename T>
Coluna<Linha> coluna(const char* nome, T Base::*membro)
{
    return {QString::fromLatin1(nome), [membro](const Linha& l) { return valorColuna(l.*membro); }};
}

template <typename Linha>
QStringList nomesColunas(const std::vector<Coluna<Linha>>& colunas)
{
    QStringList nomes;
    for (const Coluna<Linha>& c : colunas)
        nomes << c.nome;
    return nomes;
}

// "insert into <tabela> (A, B) values (:A, :B)".
QString comandoInsercao(const QString& tabela, const QStringList& colunas);
// "update <tabela> set A = :A, B = :B " (the caller adds its where clause).
QString comandoAtualizacao(const QString& tabela, const QStringList& colunas);

template <typename Linha>
void vinculaColunas(db::Statement& st, const std::vector<Coluna<Linha>>& colunas, const Linha& linha)
{
    for (const Coluna<Linha>& c : colunas)
        st.bind(c.nome, c.valor(linha));
}

// Inserts `linhas` into `tabela`, one execution a row.
template <typename Linha>
void insereLinhas(db::Transaction& tr, const QString& tabela, const std::vector<Coluna<Linha>>& colunas,
                  const std::vector<Linha>& linhas)
{
    db::Statement st(tr, comandoInsercao(tabela, nomesColunas(colunas)));
    for (const Linha& l : linhas) {
        vinculaColunas(st, colunas, l);
        st.execute();
    }
}

// The columns every stored annex row has (ANEXO_RREO_03 and ANEXO_RGF_01):
// NIVEL_1..3, CODIGO, MES, DESCRICAO, MES1..MES12, TOTAL, TIPO_RELATORIO,
// FILTRO, ANO, LAYOUT_STN and TIPO_IMPRESSAO, followed by `proprias`, the
// table's own.
std::vector<Coluna<LinhaAnexo>> colunasLinhaAnexo(std::vector<Coluna<LinhaAnexo>> proprias = {});

} // namespace volda::reports::anexo
