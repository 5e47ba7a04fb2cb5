#include "siapc/writers/JournalScan.h"

#include <algorithm>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "siapc/run/EntityFilter.h"

namespace volda::siapc::journal {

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
        const char16_t x = i < a.size() ? a.at(i).unicode() : u' ';
        const char16_t y = i < b.size() ? b.at(i).unicode() : u' ';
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

void appendKey(QString& key, const std::optional<QString>& text)
{
    if (text)
        key += withoutTrailingBlanks(*text);
    else
        key += u'\x01';
    key += u'\x02';
}

QString storedText(const char* column, int length)
{
    return QStringLiteral("CAST(%1 AS VARCHAR(%2) CHARACTER SET NONE)").arg(QLatin1StringView(column)).arg(length);
}

std::optional<QString> nullableText(const db::Statement& st, int column)
{
    if (st.isNull(column))
        return std::nullopt;
    return st.text(column);
}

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
    db::Statement st(tr, QStringLiteral("SELECT BALCO, TITCO, TIPO, GRUPO, D_C, IDENTIFICADOR_SUP_FINAN,"
                                        " N1, N2, N3, N4, N5, N6, N7, N8, N9, N10 FROM CONPLA_TCE"));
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
        QString key = withoutTrailingBlanks(a.balco).toString();
        chart.emplace(std::move(key), std::move(a));
    }
    return chart;
}

EntityUnits readEntityUnits(db::Transaction& tr, const EntityFilter& filter)
{
    db::Statement st(tr, QStringLiteral("SELECT B.EMPRESA, B.TIPO_TCE4 FROM TABEMPRESA B WHERE 1 = 1")
                             + filter.andSql(QStringLiteral("B")));
    filter.bind(st);
    st.open();
    EntityUnits units;
    while (st.next())
        units.emplace(st.int64(0), nullableText(st, 1));
    return units;
}

bool carriesLinkedResource(QStringView balco)
{
    return balco.startsWith(u"82111") || balco.startsWith(u"111") || balco.startsWith(u"114");
}

bool carriesSource(QStringView balco, const std::optional<QString>& lineIsf,
                   const std::optional<QString>& accountIsf)
{
    if (balco.startsWith(u"72111") || carriesLinkedResource(balco))
        return true;
    const std::optional<QString>& isf = lineIsf ? lineIsf : accountIsf;
    return isf && withoutTrailingBlanks(*isf) == u"F";
}

} // namespace volda::siapc::journal
