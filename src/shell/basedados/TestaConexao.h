#pragma once

#include <optional>

#include <QString>

#include "platform/db/DbError.h"

#include "shell/basedados/ParametrosConexao.h"
#include "shell/config/ConfigContext.h"

namespace volda::shell {

// The trial connection: opens and closes at once a connection with the
// standard parameters to `arquivo` in the folder of a path code whose first
// "D" becomes "B" ("D" -> "B", "DA1" -> "BA1", "TD" -> "TB"). True when it
// opened. Shows nothing; failing to open is false. Errors of the path code
// itself (a year offset that is not a number) reach the caller.
bool TestaConexao(const ConfigContext& ctx, const CredenciaisBanco& credenciais, const QString& arquivo,
                  const QString& codigoCaminho);

// The same trial, saying why it failed: nullopt when it opened, otherwise
// the error; `caminho` receives the full path tried.
std::optional<db::DbError> TestaConexaoFalha(const ConfigContext& ctx, const CredenciaisBanco& credenciais,
                                             const QString& arquivo, const QString& codigoCaminho,
                                             QString* caminho = nullptr);

// True when the Firebird client library can be loaded and answers; the
// check made before the chart-of-accounts connection.
bool ClienteFirebirdCarregavel();

} // namespace volda::shell
