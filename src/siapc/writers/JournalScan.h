#pragma once

#include <array>
#include <map>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QString>
#include <QStringView>

#include "siapc/writers/DeclaredText.h"

namespace volda::db {
class Statement;
class Transaction;
}

namespace volda::exportrun {
class EntityFilter;
}

namespace volda::siapc {

using exportrun::EntityFilter;

// Helpers of the writers that read the journal (CONDIA_TCE) in one streaming
// pass and group it in memory instead of making the database sort it.
namespace journal {

// Text compared as the database compares it: trailing blanks do not count.
QStringView withoutTrailingBlanks(QStringView s);
// Order of two texts as the database sorts them (shorter one filled with
// blanks), by UTF-16 code unit.
int compareText(QStringView a, QStringView b);
// Order of two nullable texts; null sorts first, as in an ascending ORDER BY.
int compareNullable(const std::optional<QString>& a, const std::optional<QString>& b);

// The same for cp1252 bytes, by the UTF-16 code units they stand for.
std::string_view withoutTrailingBlanks(std::string_view s);
int compareText(std::string_view a, std::string_view b);

// The journal's (or another table's) text columns selected as their cp1252
// bytes: the engine does not transliterate them to the connection charset
// on every row, and Statement::text still reads them as the same text. Only
// a column stored as WIN1252 or NONE is cast (to its own declared width, so
// no text is cut); one of another charset is selected as it stands and its
// text turned into cp1252 bytes row by row (TextReader).
class StoredText {
public:
    explicit StoredText(db::Transaction& tr, const QString& table = QStringLiteral("CONDIA_TCE"));
    // "ALIAS.COLUMN" (or "COLUMN") as select-list text, named as the column.
    QString operator()(const char* column) const;
    // Whether a result column named so is read through its text.
    bool throughText(const QString& name) const;

private:
    std::map<QString, DeclaredText> m_columns;
};

// Stored bytes of a text column of the current row (valid until the next
// row); null stays null.
using Bytes = std::optional<std::string_view>;
Bytes storedBytes(const db::Statement& st, int column);
// Texts read from elsewhere as the same bytes.
std::string toBytes(const QString& text);
std::optional<std::string> toBytes(const std::optional<QString>& text);
inline Bytes viewOf(const std::optional<std::string>& s) { return s ? Bytes(*s) : std::nullopt; }
QString fromBytes(std::string_view bytes);

// The cp1252 bytes of the text columns of a statement's current row, valid
// until the next row; null stays null.
class TextReader {
public:
    TextReader(const StoredText& texts, const db::Statement& st);
    Bytes operator()(int column);

private:
    const db::Statement& m_st;
    std::vector<bool> m_throughText;
    std::vector<std::string> m_converted;
};

// Appends stored bytes to a grouping key: trailing blanks dropped, null
// told apart from every text.
void appendKey(std::string& key, Bytes text);

// Hash of byte keys that finds a std::string key by a std::string_view.
struct BytesHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};
template <class T>
using BytesMap = std::unordered_map<std::string, T, BytesHash, std::equal_to<>>;

// A text column of the current row; null stays null.
std::optional<QString> nullableText(const db::Statement& st, int column);

// Whether a code equals one of the codes, as the database compares texts
// (IN list); null equals none.
bool isOneOf(const std::optional<QString>& code, std::initializer_list<const char16_t*> codes);

// One account of the court's chart (CONPLA_TCE).
struct ChartAccount {
    QString balco;
    QString titco, tipo, grupo, dc;
    std::optional<QString> isf;                      // IDENTIFICADOR_SUP_FINAN
    std::array<std::optional<QString>, 10> levels;   // N1..N10
    bool analytic() const { return withoutTrailingBlanks(tipo) == u"A"; }
};

// The chart, keyed by account code without trailing blanks. A few thousand
// rows at most: it does not grow with the journal.
using Chart = std::unordered_map<QString, ChartAccount>;
Chart readChart(db::Transaction& tr);

// TIPO_TCE4 (budget unit of the journal files) of each of the run's entities.
using EntityUnits = std::unordered_map<std::int64_t, std::optional<QString>>;
EntityUnits readEntityUnits(db::Transaction& tr, const EntityFilter& filter);

// Accounts whose lines carry their resource source: codes starting with
// 72111, 82111, 111 or 114, or a financial-surplus indicator (the line's,
// else the account's) of "F".
bool carriesSource(std::string_view balco, Bytes lineIsf, Bytes accountIsf);
// Accounts whose lines carry their linked resource: codes starting with
// 82111, 111 or 114.
bool carriesLinkedResource(std::string_view balco);

} // namespace journal
} // namespace volda::siapc
