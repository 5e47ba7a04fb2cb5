#include "siapc/writers/LIQUIDAC.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <QStringList>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesData.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/DeclaredText.h"
#include "siapc/writers/ExpenditureFiles.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;

const PadLayout kLayout("LIQUIDAC", 709, {
    {"NUMERO_EMPENHO", 13, E::Text},
    {"NUMSUB", 20, E::Numeric},
    {"DATAE", 8, E::Text},
    {"VAPAG", 13, E::Amount},
    {"sinal", 1, E::Sign},
    {"brancos", 165, E::Blanks},
    {"zeros", 30, E::Zeros},
    {"PRODU", 400, E::Text},
    {"EXISTECT", 1, E::Text},
    {"NUMERO_TCE", 20, E::Numeric},
    {"NUMERO", 20, E::Text},
    {"ANOC", 4, E::Numeric},
    {"EXISTE_NOTA", 1, E::Text},
    {"NOTA", 9, E::Numeric},
    {"SERIE", 3, E::Text},
    {"TP_INSTRUMENTO", 1, E::Text},
});

// The contract-number column chosen by the parameters; only the two known
// expressions are ever put into the query.
QString contractNumber(const RunSettings& s)
{
    static const QString kByCode = QStringLiteral("SUBSTRING(CTR.CODIGO FROM 1 FOR 4)");
    return s.contratoPad == kByCode ? kByCode : QStringLiteral("CTR.CONTRATONUM");
}

// Length of the longest liquidation text. The query groups on the text
// cut to that length, which keeps every value whole.
int longestDescription(db::Transaction& tr)
{
    db::Statement st(tr, QStringLiteral("SELECT MAX(CHAR_LENGTH(A.PRODU)) FROM VIEWLIQ A"));
    st.open();
    if (!st.next() || st.isNull(0))
        return 1;
    return int(std::max<std::int64_t>(1, st.int64(0)));
}

// A text constant the query gives as a value, typed in the books' charset
// as the columns it stands beside: a plain literal takes the connection's
// charset, which the engine then converts on every row. Constants compared
// with a column stay plain: typed so, they would fail on a column whose text
// has no cp1252 byte.
QString booksText(const char* text)
{
    return QStringLiteral("_WIN1252 '%1'").arg(QLatin1String(text));
}

QString query(RunContext& ctx, int descriptionLength)
{
    const QString hasContract = QStringLiteral("COALESCE(P.CONTRATO, '') <> ''");
    const QString number = QStringLiteral("CASE WHEN %1 THEN COALESCE(%2, %3) ELSE %4 END")
                               .arg(hasContract, contractNumber(ctx.settings), booksText("0000"), booksText(""));
    // The groups are those of every column the file shows plus the
    // commitment's date, in that key order. The invoice flag follows from
    // the invoice and the two contract-number fields are one expression, so
    // neither is grouped on nor fetched twice.
    //
    // The engine's sort under a grouping carries the base columns of the
    // rows it sorts, the text at its declared 2,000 characters however it is
    // cut. A union makes a record of its own, of the select list's values,
    // so the rows are put through one (with a branch that gives nothing) and
    // the sort carries the text cut to its longest length.
    return QStringLiteral(
               "SELECT L.EMPRESA, L.NEMPG, L.NUMSUB, L.DATAE, L.PRODU, L.NOTA, L.SERIE, L.ANO,"
               " L.EXISTECT, L.NUMERO, L.ANOC, L.TP_INSTRUMENTO, SUM(L.VADEM) AS VAPAG"
               " FROM (SELECT B.EMPRESA, P.NEMPG, A.NUMSUB, A.DATAE, P.DATAE AS DATAEMP,"
               " SUBSTRING(A.PRODU FROM 1 FOR %3) AS PRODU,"
               " N.NOTA, N.SERIE,"
               " COALESCE(P.ANO_RESTO, CAST(EXTRACT(YEAR FROM P.DATAE) AS VARCHAR(4))) AS ANO,"
               " CASE WHEN %1 THEN %4"
               "   WHEN COALESCE(SUBSTRING(P.CATEC FROM 1 FOR 3), SUBSTRING(P.CATEC_ANT FROM 1 FOR 3))"
               "        <> '3.1' THEN %5 ELSE %6 END AS EXISTECT,"
               " %2 AS NUMERO,"
               " CASE WHEN %1 THEN COALESCE(CTR.ANO, %7) ELSE %8 END AS ANOC,"
               " COALESCE(CTR.INSTRUMENTO, %6) AS TP_INSTRUMENTO,"
               " COALESCE(A.VADEM, 0) AS VADEM"
               " FROM VIEWLIQ A"
               " JOIN DESPES P ON P.PKEMP = A.PKEMP"
               " JOIN DESDIS B ON B.FICHA = P.FICHA"
               " JOIN DESFOR C ON C.CODIF = P.CODIF"
               " JOIN VINCODIGO V ON V.VINGRUPO = B.VINGRUPO AND V.VINCODIGO = B.VINCODIGO"
               " LEFT JOIN NOTA N ON N.PKEMP = A.PKEMP AND N.NUMSUB = A.NUMSUB"
               " LEFT JOIN CONTRATOS CTR ON CTR.CODIGO = P.CONTRATO"
               " WHERE A.DATAE <= :FIM")
               .arg(hasContract, number, QString::number(descriptionLength), booksText("S"), booksText("N"),
                    booksText("X"), booksText("0000"), booksText(""))
        + expenditure::allocationCondition(QStringLiteral("B"), false)
        + QStringLiteral(" AND (P.REFORCO <> 'S' OR P.REFORCO IS NULL) AND A.VADEM <> 0")
        + ctx.prep.filter.andSql(QStringLiteral("B"))
        + QStringLiteral(" UNION ALL SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
                         " NULL, NULL FROM RDB$DATABASE WHERE 1 = 0) L"
                         " GROUP BY 1, 2, 3, 4, L.DATAEMP, 5, 6, 7, 8, 9, 10, 11, 12");
}

// The query with its text columns read as stored bytes (see
// expenditure::storedText), cast outside the grouping so the groups and
// their order stay the engine's own; the query as it is when a column they
// come from is not stored as cp1252.
QString storedQuery(db::Transaction& tr, const RunSettings& s, const QString& grouped)
{
    const bool byCode = contractNumber(s) != QStringLiteral("CTR.CONTRATONUM");
    const std::pair<const char*, const char*> sources[] = {
        {"VIEWLIQ", "PRODU"},   {"NOTA", "NOTA"},      {"NOTA", "SERIE"},
        {"DESPES", "ANO_RESTO"}, {"CONTRATOS", byCode ? "CODIGO" : "CONTRATONUM"},
        {"CONTRATOS", "ANO"},   {"CONTRATOS", "INSTRUMENTO"},
    };
    const DeclaredTexts declared(tr, {QStringLiteral("VIEWLIQ"), QStringLiteral("NOTA"), QStringLiteral("DESPES"),
                                      QStringLiteral("CONTRATOS")});
    for (const auto& [table, column] : sources)
        if (!declared.cp1252Width(QLatin1String(table), QLatin1String(column)))
            return grouped;
    // Prepared only, for the widths of its columns.
    const db::Statement described(tr, grouped);
    QStringList columns;
    for (const db::Column& c : described.columns()) {
        const QString column = QStringLiteral("G.") + c.name;
        if (c.type == db::FieldType::Text || c.type == db::FieldType::FixedText)
            columns << storedBytesCast(column, c.size) + QStringLiteral(" AS ") + c.name;
        else
            columns << column;
    }
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + grouped
        + QStringLiteral(") G");
}

// Columns of the query, by position.
enum Column { EMPRESA, NEMPG, NUMSUB, DATAE, PRODU, NOTA, SERIE, ANO, EXISTECT, NUMERO, ANOC,
              TP_INSTRUMENTO, VAPAG };

// "S" when the liquidation has an invoice number other than "0" (compared
// as the database compares text: trailing blanks do not count).
QString invoiceFlag(const db::Value& invoice)
{
    if (invoice.isNull())
        return QStringLiteral("N");
    const QString text = invoice.toString();
    QStringView number(text);
    while (number.endsWith(u' '))
        number.chop(1);
    return number == u"0" ? QStringLiteral("N") : QStringLiteral("S");
}

} // namespace

const PadLayout& LIQUIDAC_layout()
{
    return kLayout;
}

void LIQUIDAC::writeDetails(PadFile& file, RunContext& ctx)
{
    db::Transaction tr(ctx.connection(), db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, storedQuery(tr, ctx.settings, query(ctx, longestDescription(tr))));
    ctx.prep.filter.bind(st);
    st.bind("FIM", ctx.prep.DtFim);
    st.open();
    while (st.next()) {
        const Decimal amount = st.decimal(VAPAG);
        const db::Value number = st.value(NUMERO);
        const db::Value invoice = st.value(NOTA);
        file.writeRecord(kLayout, {
            expenditure::commitmentNumber(ctx.settings, st.text(ANO).trimmed(),
                                          st.text(EMPRESA), st.text(NEMPG)),
            st.value(NUMSUB), shell::DataDDMMAAAA(st.date(DATAE)), amount, amount,
            expenditure::description(st.text(PRODU)), st.value(EXISTECT), number, number,
            st.value(ANOC), invoiceFlag(invoice), invoice, st.value(SERIE),
            st.value(TP_INSTRUMENTO),
        });
    }
}

} // namespace volda::siapc
