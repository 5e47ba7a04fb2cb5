#pragma once

#include <optional>
#include <vector>

#include <QString>

namespace volda::db {
class Connection;
}

namespace volda::shell {

// One accounting entity as the entity search lists it.
struct EmpresaPesquisa {
    int EMPRESA = 0;
    QString NOME;
    std::optional<int> CODMUNTCE;   // municipality code at the court; may be unset
};

// One entity group as the group search lists it.
struct GrupoPesquisa {
    int GRUPO = 0;
    QString DESCRICAO;              // empty when the column is NULL
};

// Rows of TABEMPRESA in ascending entity code. Throws db::DbError when the
// table cannot be read.
std::vector<EmpresaPesquisa> CarregaEmpresasPesquisa(db::Connection& conexao);

// Rows of TABEMPGRUPO in ascending group code. Throws db::DbError when the
// table cannot be read.
std::vector<GrupoPesquisa> CarregaGruposPesquisa(db::Connection& conexao);

} // namespace volda::shell
