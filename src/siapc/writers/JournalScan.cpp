/*
 * Reads text columns as stored cp1252 bytes and compares, groups and classifies them in memory by
 * the database's rule for trailing blanks. A StoredText built from the table's declared columns
 * writes the select list; a TextReader then asks the same StoredText which result columns must go
 * through their text instead. The bytes handed out are views into the statement or the reader, so
 * whatever must outlive the row is copied, as appendKey does into its key. readChart and
 * readEntityUnits load their lookup tables in one pass.
 */
#include "siapc/writers/JournalScan.h"

#include <algorithm>

#include <QStringList>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/text/Cp1252.h"
#include "siapc/run/RunFrameNames.h"

namespace volda::siapc::journal {

// The result is a view into the caller's text, which must outlive it; a text of blanks alone
// becomes empty.
QStringView withoutTrailingBlanks(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return s.left(n);
}

int compareText(QStringView a, QStringView b)
{
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Past its end the shorter text reads as blanks, so "AB" equals "AB  ", yet "A" sorts
        // after "A" plus a tab, since a tab (9) is below a blank (32).
        const char16_t x = i < a.size() ? a.at(i).unicode() : u' ';
        const char16_t y = i < b.size() ? b.at(i).unicode() : u' ';
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

std::string_view withoutTrailingBlanks(std::string_view s)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

int compareText(std::string_view a, std::string_view b)
{
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Each byte is decoded before comparing because byte order differs from code unit order:
        // 0x80 is the euro sign, U+20AC, and sorts after 0xFF, U+00FF.
        const char16_t x = i < a.size() ? text::fromCp1252(a[i]).unicode() : u' ';
        const char16_t y = i < b.size() ? text::fromCp1252(b[i]).unicode() : u' ';
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

int compareNullable(const std::optional<QString>& a, const std::optional<QString>& b)
{
    if (!a || !b)
        return a ? 1 : (b ? -1 : 0);
    return compareText(QStringView(*a), QStringView(*b));
}

StoredText::StoredText(db::Transaction& tr, const QString& table) : m_columns(declaredTextColumns(tr, table))
{
}

QString StoredText::operator()(const char* column) const
{
    const QString name = QString::fromLatin1(column);
    // "A.BALCO" gives "BALCO"; without a dot indexOf returns -1, so mid(0) keeps the whole name.
    const QString field = name.mid(name.indexOf(u'.') + 1);
    const auto it = m_columns.find(field);
    if (it == m_columns.end() || !it->second.cp1252)
        return name;
    // The cast is named as the bare column, which is the name throughText later looks up among the
    // result columns.
    return storedBytesCast(name, it->second.width) + QStringLiteral(" AS ") + field;
}

bool StoredText::throughText(const QString& name) const
{
    const auto it = m_columns.find(name);
    return it != m_columns.end() && !it->second.cp1252;
}

// Keeps a reference to the statement, which must outlive the reader, and settles the way of
// reading once per column rather than on each row.
TextReader::TextReader(const StoredText& texts, const db::Statement& st) : m_st(st)
{
    for (const db::Column& c : st.columns())
        m_throughText.push_back(texts.throughText(c.name));
    m_converted.resize(m_throughText.size());
}

Bytes TextReader::operator()(int column)
{
    if (!m_throughText[std::size_t(column)])
        return storedBytes(m_st, column);
    if (m_st.isNull(column))
        return std::nullopt;
    // Each column has its own buffer, so converting one leaves the views of the row's other
    // columns intact; the next conversion of the same column overwrites it.
    std::string& bytes = m_converted[std::size_t(column)];
    bytes = toBytes(m_st.text(column));
    return bytes;
}

Bytes storedBytes(const db::Statement& st, int column)
{
    if (st.isNull(column))
        return std::nullopt;
    const QByteArrayView b = st.textBytes(column);
    return std::string_view(b.data(), std::size_t(b.size()));
}

std::string toBytes(const QString& text)
{
    return text::toCp1252(text).toStdString();
}

std::optional<std::string> toBytes(const std::optional<QString>& text)
{
    return text ? std::optional<std::string>(toBytes(*text)) : std::nullopt;
}

QString fromBytes(std::string_view bytes)
{
    return text::fromCp1252(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

void appendKey(std::string& key, Bytes text)
{
    if (text)
        key += withoutTrailingBlanks(*text);
    else
        key += '\x01';
    // The end mark keeps neighbouring texts apart: "A", "BC" and "AB", "C" would otherwise both
    // give "ABC". An empty text adds only this mark, a null adds \x01 before it.
    key += '\x02';
}

std::optional<QString> nullableText(const db::Statement& st, int column)
{
    if (st.isNull(column))
        return std::nullopt;
    return st.text(column);
}

// Only the code loses its trailing blanks, so the listed codes must be given without them.
bool isOneOf(const std::optional<QString>& code, std::initializer_list<const char16_t*> codes)
{
    if (!code)
        return false;
    const QStringView c = withoutTrailingBlanks(*code);
    for (const char16_t* x : codes)
        if (c == QStringView(x))
            return true;
    return false;
}

Chart readChart(db::Transaction& tr)
{
    // Every column is text: read as stored, the engine converts none of
    // them for every account, and each reads back the same.
    const StoredText stored(tr, QStringLiteral("CONPLA_TCE"));
    QStringList columns;
    // The reads below go by position: 0 to 4 are the plain texts, 5 the indicator, 6 to 15 the ten
    // levels. A change of order here must be made there too.
    for (const char* c : {"BALCO", "TITCO", "TIPO", "GRUPO", "D_C", "IDENTIFICADOR_SUP_FINAN", "N1", "N2", "N3",
                          "N4", "N5", "N6", "N7", "N8", "N9", "N10"})
        columns << stored(c);
    db::Statement st(tr, QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
                             + QStringLiteral(" FROM CONPLA_TCE"));
    st.open();
    Chart chart;
    while (st.next()) {
        ChartAccount a;
        a.balco = st.text(0);
        a.titco = st.text(1);
        a.tipo = st.text(2);
        a.grupo = st.text(3);
        a.dc = st.text(4);
        a.isf = nullableText(st, 5);
        for (int i = 0; i < 10; ++i)
            a.levels[i] = nullableText(st, 6 + i);
        // The key is taken before the account is moved into the map. When two codes differ only in
        // trailing blanks, emplace keeps the first row read.
        QString key = withoutTrailingBlanks(a.balco).toString();
        chart.emplace(std::move(key), std::move(a));
    }
    return chart;
}

EntityUnits readEntityUnits(db::Transaction& tr, const EntityFilter& filter)
{
    // The constant condition gives the filter's AND text a WHERE to follow.
    db::Statement st(tr, QStringLiteral("SELECT B.EMPRESA, B.TIPO_TCE4 FROM TABEMPRESA B WHERE 1 = 1")
                             + filter.andSql(QStringLiteral("B")));
    filter.bind(st);
    st.open();
    EntityUnits units;
    while (st.next())
        units.emplace(st.int64(0), nullableText(st, 1));
    return units;
}

namespace {

// The order matters: callers choose their prefixes by the index they start from.
constexpr std::string_view kSourcePrefixes[] = {"72111", "82111", "111", "114"};

// The prefixes of accounts that carry their source, from the second on
// those that also carry their linked resource.
bool startsWithAnyOf(std::string_view balco, std::size_t from)
{
    for (std::size_t i = from; i < std::size(kSourcePrefixes); ++i)
        if (balco.starts_with(kSourcePrefixes[i]))
            return true;
    return false;
}

} // namespace

bool carriesLinkedResource(std::string_view balco)
{
    // Starting at 1 skips "72111": an account 7211101 carries its source but no linked resource.
    return startsWithAnyOf(balco, 1);
}

bool carriesSource(std::string_view balco, Bytes lineIsf, Bytes accountIsf)
{
    if (startsWithAnyOf(balco, 0))
        return true;
    // The account's indicator counts only when the line's is null. A line with a blank one, or
    // with "P", hides an account's "F".
    const Bytes isf = lineIsf ? lineIsf : accountIsf;
    return isf && withoutTrailingBlanks(*isf) == "F";
}

} // namespace volda::siapc::journal
