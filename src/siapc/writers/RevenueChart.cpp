/*
 * Looks up revenue accounts by code through a cache over one reused statement, and turns the
 * source columns of a distribution into a record's resource columns. The helpers in the revenue
 * namespace work on plain values: they cut a code back to a higher level, map a deduction account
 * to its reference code, and give month suffixes.
 */
#include "siapc/writers/RevenueChart.h"

#include <array>

#include "platform/db/Transaction.h"

namespace volda::siapc {

RevenueChart::RevenueChart(db::Transaction& tr)
    : m_st(tr, QStringLiteral("SELECT NOMRE, TIPO, NIVEL FROM RECTAB WHERE CODRE = :CODRE"))
{
}

// A code that is not found is cached as an empty entry, so it is queried once and gives null from
// then on. A blank code gives null without a query.
const RevenueAccount* RevenueChart::find(const QString& code)
{
    const QString key = code.trimmed();
    auto it = m_cache.find(key);
    if (it == m_cache.end()) {
        std::optional<RevenueAccount> account;
        if (!key.isEmpty()) {
            m_st.bind("CODRE", key);
            m_st.open();
            if (m_st.next()) {
                account = RevenueAccount{key, m_st.text("NOMRE"), m_st.text("TIPO").trimmed(), {}};
                if (!m_st.isNull("NIVEL"))
                    account->nivel = int(m_st.int64("NIVEL"));
            }
            m_st.close();
        }
        it = m_cache.emplace(key, std::move(account)).first;
    }
    return it->second ? &*it->second : nullptr;
}

RevenueResources RevenueResources::fromDistribution(const db::Value& foninduso,
                                                    const db::Value& foncodigo, const db::Value& fonro,
                                                    bool mgsPass, const QString& sourceComplementDefault)
{
    // Only null takes the fallback; an empty text is passed on as it is.
    const auto orDefault = [](const db::Value& v, const QString& fallback) {
        return v.isNull() ? fallback : v.toString();
    };
    const QString zeros = QStringLiteral("0000");
    RevenueResources r;
    if (mgsPass) {
        r.recursoVinculado = orDefault(foninduso, zeros);
        // The three codes are compared trimmed, but any other complement is passed on as stored.
        // With "1001" the linked complement becomes "0000", while complementoFonteRecurso below
        // still carries "1001".
        const QString complement = fonro.toString().trimmed();
        const bool ordinary = complement == u"1001" || complement == u"1002" || complement == u"1070";
        r.complementoRecursoVinculado = fonro.isNull() || ordinary ? zeros : fonro.toString();
    }
    r.fonteRecurso = orDefault(foncodigo, zeros);
    r.complementoFonteRecurso = orDefault(fonro, sourceComplementDefault);
    return r;
}

namespace revenue {

// Counts characters with the dots: level 5 keeps 7, as in "4112.01". Level 11 gives -1 for the
// whole code, and a level outside 1 to 11 gives 0.
int prefixLength(int level)
{
    static constexpr std::array<int, 10> kKept = {1, 2, 3, 4, 7, 9, 11, 14, 17, 20};
    if (level >= 1 && level <= 10)
        return kKept[level - 1];
    return level == 11 ? -1 : 0;
}

QString ancestorCode(const QString& code, int level)
{
    static const QString kZeroCode = QStringLiteral("0000.00.0.0.00.00.00.00");
    const int kept = prefixLength(level);
    if (kept < 0)
        return code;
    if (kept == 0)
        return {};
    // The zero code supplies the tail, dots included, so the code must have the same dot pattern:
    // "4112.01.2.3.00.00.00.00" at level 5 becomes "4112.01.0.0.00.00.00.00".
    return code.left(kept) + kZeroCode.mid(kept);
}

QString referenceCode(const QString& deductionAccount)
{
    const QString c = deductionAccount.trimmed();
    if (c.startsWith(u"991"))
        return QStringLiteral("109");
    static const std::array<std::pair<const char16_t*, const char16_t*>, 6> kMap = {{
        {u"91", u"101"}, {u"92", u"102"}, {u"93", u"103"},
        {u"95", u"105"}, {u"96", u"106"}, {u"98", u"108"},
    }};
    // Prefixes without an entry, such as "94", "97" or "992", fall through to "000".
    for (const auto& [prefix, ref] : kMap)
        if (c.startsWith(QStringView(prefix)))
            return QString::fromUtf16(ref);
    return QStringLiteral("000");
}

// Months run from 1 to 12; at() throws on any other number.
QString monthSuffix(int month)
{
    static const std::array<const char*, 12> kSuffix = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                                        "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
    return QString::fromLatin1(kSuffix.at(month - 1));
}

QString trimmedText(const db::Value& value)
{
    return value.isNull() ? QString() : value.toString().trimmed();
}

} // namespace revenue

} // namespace volda::siapc
