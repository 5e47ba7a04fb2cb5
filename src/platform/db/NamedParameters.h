#pragma once

#include <vector>

#include <QString>

namespace volda::db {

// Turns ":NAME" parameters into Firebird's "?" placeholders, leaving
// strings, quoted identifiers, comments and PSQL bodies (CREATE/ALTER/
// RECREATE ..., EXECUTE BLOCK) alone, where a colon names a variable.
struct NamedParameters {
    QString sql;                  // with every parameter as "?"
    std::vector<QString> names;   // per placeholder, upper case; empty for "?"

    static NamedParameters parse(const QString& sql);
};

} // namespace volda::db
