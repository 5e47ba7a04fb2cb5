#pragma once

#include <QDate>

namespace volda::db {
class Connection;
}

namespace volda::shell {

// Makes sure the general row of VOLDA_PARAM exists, as the main window does
// at every start. An empty table gets one general row (TIPO "C") with the
// defaults, LICANO the year of `hoje` and MUNICIPIO the city of the first
// CADCLI row without accents (empty without a CADCLI row); so does the bare
// general row a run makes for its lock (every setting null) when the table
// holds nothing else. Otherwise a first row whose SIAPC is blank or null
// gets "F". One transaction: on a database error nothing is written and the
// error reaches the caller.
void SemeiaParametroGeral(db::Connection& conexao, const QDate& hoje);

} // namespace volda::shell
