/*
 * Writes the debit and credit totals of extra-budgetary accounts by budget unit. One SQL text is
 * built twice, once per side, and joined into a single sorted query; each row then has its unit
 * code checked before it is written, and a rejected row is reported and skipped while the rest go
 * on.
 */
#include "siapc/writers/RD_EXTRA.h"

#include <QDate>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/BudgetUnits.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;

// The widths add up to 44. Records pass five values for these six fields, as the closing zeros
// take none.
const PadLayout kLayout("RD_EXTRA", 44, {
    {"BALCO", 20, E::Numeric},
    {"UNIORCAM", 4, E::Numeric},
    {"SALDO_FINAL", 13, E::Amount},
    {"IDENT", 1, E::Text},
    {"TIPO", 2, E::Numeric},
    {"zeros", 4, E::Zeros},
});

// One side of the file: the sums of `column` of the balances returned by
// SALDO_EXTRA_DATA, per account, unit and kind, above zero only. An account
// linked to several allocations of one unit counts once for that unit.
QString side(const RunContext& ctx, const char* ident, const char* column)
{
    // The same sum serves as the selected amount and in HAVING, so an account with debits of 100
    // and no credits gives a "D" line and no "R" line. In the LIKE pattern "_" stands for one
    // character: 2188101 gets kind 04, while an 1138 code falls through to 07. The "%" there is
    // followed by a quote, not a digit, so arg() leaves it alone.
    const QString sum = QStringLiteral("COALESCE(SUM(A.%1), 0)").arg(QLatin1String(column));
    return QStringLiteral(
               "SELECT B.BALCO_TCE AS BALCO, U.TIPO_TCE4 AS UNIORCAM, '%1' AS IDENT,"
               " CASE WHEN B.BALCO_TCE STARTING WITH '2188103' OR B.BALCO_TCE STARTING WITH '2188104' THEN '03'"
               "      WHEN B.BALCO_TCE LIKE '2188_01%' THEN '04'"
               "      WHEN B.BALCO_TCE STARTING WITH '2188108' THEN '06'"
               "      ELSE '07' END AS TIPO,"
               " %2 AS SALDO_FINAL"
               " FROM SALDO_EXTRA_DATA(:INI, :FIM) A"
               " JOIN EXTRA B ON B.EXTRA = A.EXTRA"
               " JOIN (SELECT DISTINCT C.FICHA_EXTRA, D.TIPO_TCE4 FROM DESDIS C"
               "       JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA) U ON U.FICHA_EXTRA = A.EXTRA"
               " WHERE (B.BALCO_TCE STARTING WITH '1138' OR B.BALCO_TCE STARTING WITH '2188')")
               .arg(QLatin1String(ident), sum)
        + ctx.prep.filter.andSql(QStringLiteral("B"))
        + QStringLiteral(" GROUP BY 1, 2, 3, 4 HAVING ") + sum + QStringLiteral(" > 0");
}

} // namespace

const PadLayout& RD_EXTRA_layout()
{
    return kLayout;
}

void RD_EXTRA::writeDetails(PadFile& file, RunContext& ctx)
{
    db::Transaction& tr = ctx.snapshot();
    BudgetUnits units(ctx, tr);
    db::Statement st(tr, QStringLiteral("SELECT BALCO, UNIORCAM, IDENT, TIPO, SALDO_FINAL FROM (")
                             + side(ctx, "D", "DEBIT") + QStringLiteral(" UNION ALL ")
                             + side(ctx, "R", "CREDI") + QStringLiteral(") ORDER BY 1, 2, 3"));
    // The filter and both dates occur in each half of the union, but they are bound by name once,
    // before the query opens.
    ctx.prep.filter.bind(st);
    st.bind("INI", QDate(ctx.prep.ANO.trimmed().toInt(), 1, 1));
    st.bind("FIM", ctx.prep.DtFim);
    st.open();
    while (st.next()) {
        const std::optional<QString> unit = journal::nullableText(st, 1);
        if (!units.isCode(unit)) {
            units.reportUnit(file, ctx, unit);
            file.skipRow();
            continue;
        }
        file.writeRecord(kLayout, {st.value("BALCO"), st.value("UNIORCAM"), st.decimal("SALDO_FINAL"),
                                   st.value("IDENT"), st.value("TIPO")});
    }
}

} // namespace volda::siapc
