/*
 * Joins a database path to the installation's credentials; fields not assigned here, charset among
 * them, keep the defaults of ConnectionParams.
 */
#include "shell/basedados/ParametrosConexao.h"

namespace volda::shell {

db::ConnectionParams ParametrosConexaoPadrao(const CredenciaisBanco& credenciais, const QString& database)
{
    db::ConnectionParams p;
    p.database = database;
    p.user = credenciais.usuario;
    p.password = credenciais.senha;
    p.role = credenciais.role;
    p.dialect = 3;
    return p;
}

} // namespace volda::shell
