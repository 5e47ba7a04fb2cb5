#pragma once

#include <QString>

#include "platform/db/ConnectionParams.h"

namespace volda::shell {

// Login of the suite's database. The user is fixed by the suite's
// installation; the password comes from this installation's configuration
// (the application fills it), as does the role.
struct CredenciaisBanco {
    QString usuario = QStringLiteral("ZQWKOLV8");
    QString senha;
    QString role = QStringLiteral("RoleName");
};

// The standard connection parameters: the one set with which the trial
// connection, the translator's own connections and the three connections
// of Tdm open a database (dialect 3; read committed is the transactions').
db::ConnectionParams ParametrosConexaoPadrao(const CredenciaisBanco& credenciais, const QString& database);

} // namespace volda::shell
