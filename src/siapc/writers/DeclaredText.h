#pragma once

#include <map>

#include <QString>

namespace volda::db {
class Transaction;
}

namespace volda::siapc {

// A CHAR or VARCHAR column as the catalogue declares it.
struct DeclaredText {
    int width = 0;         // characters
    bool cp1252 = false;   // WIN1252 or NONE: the stored bytes are the suite's cp1252
};

// The text columns of `table` (a table or view), by name. A column without
// a charset of its own has the database's. `table` is the caller's
// constant, bound as a value.
std::map<QString, DeclaredText> declaredTextColumns(db::Transaction& tr, const QString& table);

// `expression` (text stored as cp1252, at most `width` characters) cast to
// charset NONE: the engine hands its stored bytes over without converting
// them to the connection's charset on every row, and the db layer reads
// them as cp1252.
QString storedBytesCast(const QString& expression, int width);

} // namespace volda::siapc
