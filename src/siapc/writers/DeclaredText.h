#pragma once

#include <map>
#include <optional>

#include <QString>
#include <QStringList>

namespace volda::db {
class Transaction;
}

namespace volda::siapc {

// A CHAR or VARCHAR column as the catalogue declares it.
struct DeclaredText {
    int width = 0;         // characters
    bool cp1252 = false;   // WIN1252 or NONE: the stored bytes are the suite's cp1252
};

// The text columns of a few tables (or views), read from the catalogue in
// one query: a writer that asks about several columns reads the catalogue
// once. A column without a charset of its own has the database's. The
// table names are the caller's constants, bound as values.
class DeclaredTexts {
public:
    DeclaredTexts(db::Transaction& tr, const QStringList& tables);

    // The text columns of `table`, by name; empty for a table not read.
    const std::map<QString, DeclaredText>& columns(const QString& table) const;
    // Declared width of `column` of `table` when it is stored as cp1252;
    // nothing otherwise, or when the catalogue lacks it.
    std::optional<int> cp1252Width(const QString& table, const QString& column) const;

private:
    std::map<QString, std::map<QString, DeclaredText>> m_tables;
};

// The text columns of `table` (a table or view), by name.
std::map<QString, DeclaredText> declaredTextColumns(db::Transaction& tr, const QString& table);

// `expression` (text stored as cp1252, at most `width` characters) cast to
// charset NONE: the engine hands its stored bytes over without converting
// them to the connection's charset on every row, and the db layer reads
// them as cp1252.
QString storedBytesCast(const QString& expression, int width);

} // namespace volda::siapc
