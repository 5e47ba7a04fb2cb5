/*
 * Reads two lookup tables, entities and entity groups, into plain vectors for a search list. Each
 * function opens its own read-only transaction, copies the rows in the order the SQL gives them
 * and commits before returning, so the caller holds no cursor. An empty table gives an empty
 * vector, and nothing is caught here.
 */
#include "shell/pesquisa/PesquisaEntidades.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace volda::shell {

namespace {

const QString kSqlEmpresas = QStringLiteral(
    "SELECT E.EMPRESA, E.NOME, E.CODMUNTCE\n"
    "FROM TABEMPRESA E\n"
    "ORDER BY E.EMPRESA");

const QString kSqlGrupos = QStringLiteral(
    "select GRUPO, DESCRICAO  from TABEMPGRUPO\n"
    "order by GRUPO");

} // namespace

std::vector<EmpresaPesquisa> CarregaEmpresasPesquisa(db::Connection& conexao)
{
    db::Transaction tr(conexao, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, kSqlEmpresas);
    st.open();
    std::vector<EmpresaPesquisa> linhas;
    while (st.next()) {
        EmpresaPesquisa linha;
        linha.EMPRESA = int(st.int64(0));
        linha.NOME = st.text(1);
        // A null code leaves the optional unset, which keeps "no code" apart from a stored 0.
        if (!st.isNull(2))
            linha.CODMUNTCE = int(st.int64(2));
        linhas.push_back(std::move(linha));
    }
    tr.commit();
    return linhas;
}

std::vector<GrupoPesquisa> CarregaGruposPesquisa(db::Connection& conexao)
{
    db::Transaction tr(conexao, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, kSqlGrupos);
    st.open();
    std::vector<GrupoPesquisa> linhas;
    // The braces fill the struct by position, so the select's column order must follow the member
    // order of GrupoPesquisa.
    while (st.next())
        linhas.push_back({int(st.int64(0)), st.text(1)});
    tr.commit();
    return linhas;
}

} // namespace volda::shell
