#pragma once

#include <utility>
#include <vector>

#include <QString>

#include "platform/db/Value.h"

namespace volda::db {
class Statement;
class Transaction;
}

namespace volda::anexos {

// One complete SELECT of a report with the values it binds: the period as
// :INI / :FIM and, when an entity was chosen, :EMPRESA. Nothing typed by the
// user is ever part of `sql`.
struct ConsultaRelatorio {
    QString sql;
    std::vector<std::pair<QString, db::Value>> parametros;

    // Binds every parameter to a statement prepared from `sql`.
    void bind(db::Statement& st) const;
    // The value bound to a name; Null when the query does not bind it.
    db::Value parametro(const QString& nome) const;
};

} // namespace volda::anexos
