#include "siapc/writers/LIQUIDAC.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <string_view>
#include <utility>
#include <vector>

#include <QStringList>

#include "export/run/EntityFilter.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/text/Cp1252.h"
#include "shell/funcoes/FuncoesData.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/DeclaredText.h"
#include "siapc/writers/JournalScan.h"
#include "siapc/writers/ExpenditureFiles.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;

const PadLayout kLayout("LIQUIDAC", 709, {
    {"NUMERO_EMPENHO", 13, E::Digits},
    {"NUMSUB", 20, E::Numeric},
    {"DATAE", 8, E::Digits},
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

const char* const kHasContract = "COALESCE(P.CONTRATO, '') <> ''";

// The columns a line is grouped on that come from the commitment, the
// liquidation and its invoice, from the number to the contract flag.
// `description` is the liquidation text's expression; the invoice flag
// follows from the invoice, so it is no column of its own.
QString commitmentColumns(const QString& description)
{
    return QStringLiteral(
               "P.NEMPG, A.NUMSUB, A.DATAE, P.DATAE AS DATAEMP,"
               " %2 AS PRODU,"
               " N.NOTA, N.SERIE,"
               " COALESCE(P.ANO_RESTO, CAST(EXTRACT(YEAR FROM P.DATAE) AS VARCHAR(4))) AS ANO,"
               " CASE WHEN %1 THEN %3"
               "   WHEN COALESCE(SUBSTRING(P.CATEC FROM 1 FOR 3), SUBSTRING(P.CATEC_ANT FROM 1 FOR 3))"
               "        <> '3.1' THEN %4 ELSE %5 END AS EXISTECT")
        .arg(QLatin1String(kHasContract), description, booksText("S"), booksText("N"), booksText("X"));
}

// The invoices of a liquidation, and the liquidations the file leaves out
// whatever their allocation.
const char* const kInvoicesAndRows =
    " LEFT JOIN NOTA N ON N.PKEMP = A.PKEMP AND N.NUMSUB = A.NUMSUB";
const char* const kRows =
    " WHERE A.DATAE <= :FIM AND (P.REFORCO <> 'S' OR P.REFORCO IS NULL) AND A.VADEM <> 0";
// A commitment without an amount, a date or a registered supplier is in no
// file of the set (expenditure::leftOutAsBroken), its liquidations neither.
const char* const kWholeCommitment =
    " AND P.VADEM IS NOT NULL AND P.DATAE IS NOT NULL"
    " AND EXISTS (SELECT 1 FROM DESFOR C WHERE C.CODIF = P.CODIF)";

// The lines grouped by the engine: the groups are those of every column the
// file shows plus the commitment's date, in that key order. The two
// contract-number fields are one expression, grouped on and fetched once.
//
// The engine's sort under a grouping carries the base columns of the rows
// it sorts, the text at its declared 2,000 characters however it is cut. A
// union makes a record of its own, of the select list's values, so the rows
// are put through one (with a branch that gives nothing) and the sort
// carries the text cut to its longest length.
QString groupedQuery(RunContext& ctx, int descriptionLength)
{
    const QString number = QStringLiteral("CASE WHEN %1 THEN COALESCE(%2, %3) ELSE %4 END")
                               .arg(QLatin1String(kHasContract), contractNumber(ctx.settings), booksText("0000"),
                                    booksText(""));
    return QStringLiteral(
               "SELECT L.EMPRESA, L.NEMPG, L.NUMSUB, L.DATAE, L.PRODU, L.NOTA, L.SERIE, L.ANO,"
               " L.EXISTECT, L.NUMERO, L.ANOC, L.TP_INSTRUMENTO, SUM(L.VADEM) AS VAPAG,"
               " MIN(L.PKEMP) AS PKEMP_MIN, MAX(L.PKEMP) AS PKEMP_MAX,"
               " LIST(L.PKEMP || ':' || CAST(L.VADEM AS NUMERIC(18, 2))) AS MEMBROS"
               " FROM (SELECT B.EMPRESA, ")
        + commitmentColumns(QStringLiteral("SUBSTRING(A.PRODU FROM 1 FOR %1)").arg(descriptionLength))
        + QStringLiteral(", %2 AS NUMERO,"
                         " CASE WHEN %1 THEN COALESCE(CTR.ANO, %3) ELSE %4 END AS ANOC,"
                         " COALESCE(CTR.INSTRUMENTO, %5) AS TP_INSTRUMENTO,"
                         " COALESCE(A.VADEM, 0) AS VADEM, A.PKEMP"
                         " FROM VIEWLIQ A"
                         " JOIN DESPES P ON P.PKEMP = A.PKEMP"
                         " JOIN DESDIS B ON B.FICHA = P.FICHA"
                         " JOIN VINCODIGO V ON V.VINGRUPO = B.VINGRUPO AND V.VINCODIGO = B.VINCODIGO")
              .arg(QLatin1String(kHasContract), number, booksText("0000"), booksText(""), booksText("X"))
        + QLatin1String(kInvoicesAndRows) + QStringLiteral(" LEFT JOIN CONTRATOS CTR ON CTR.CODIGO = P.CONTRATO")
        + QLatin1String(kRows) + QLatin1String(kWholeCommitment)
        + expenditure::allocationCondition(QStringLiteral("B"), true)
        + ctx.prep.filter.andSql(QStringLiteral("B"))
        + QStringLiteral(" UNION ALL SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,"
                         " NULL, NULL, NULL FROM RDB$DATABASE WHERE 1 = 0) L"
                         " GROUP BY 1, 2, 3, 4, L.DATAEMP, 5, 6, 7, 8, 9, 10, 11, 12");
}

// Every liquidation row in commitment-number order, walked along the index
// on the number (the liquidations are joined by value, `+ 0`, so the
// commitments lead the join), with the commitment's allocation, supplier
// and contract code. The engine sorts nothing: the writer keeps the rows of
// the run's allocations and suppliers, takes the contract's columns from the
// contracts (each read once, see FileRows and Contracts) and groups the rows
// of one number in memory.
// `condition` narrows the rows further.
QString numberOrderQuery(const QString& condition = QString())
{
    return QStringLiteral("SELECT P.FICHA, ") + commitmentColumns(QStringLiteral("A.PRODU"))
        + QStringLiteral(", COALESCE(A.VADEM, 0) AS VADEM, P.CONTRATO, P.CODIF, P.PKEMP, P.VADEM AS VADEMP"
                         " FROM DESPES P JOIN VIEWLIQ A ON A.PKEMP = P.PKEMP + 0")
        + QLatin1String(kInvoicesAndRows) + QLatin1String(kRows) + condition + QStringLiteral(" ORDER BY P.NEMPG");
}

// The row query gives the allocation in the entity's place, the
// commitment's date after the liquidation's, and the contract's code and the
// supplier after the amount, then the commitment's key and amount.
enum RowColumn { R_FICHA, R_NEMPG, R_NUMSUB, R_DATAE, R_DATAEMP, R_PRODU, R_NOTA, R_SERIE, R_ANO,
                 R_EXISTECT, R_VADEM, R_CONTRATO, R_CODIF, R_PKEMP, R_VADEMP };

// Which rows the file takes: those of an allocation of the run's entities
// that passes the file's condition and has its linked resource. Allocations
// and suppliers are few; each is read once.
class FileRows {
public:
    FileRows(db::Transaction& tr, RunContext& ctx)
    {
        db::Statement allocations(
            tr, QStringLiteral("SELECT B.FICHA, B.EMPRESA FROM DESDIS B"
                               " JOIN VINCODIGO V ON V.VINGRUPO = B.VINGRUPO AND V.VINCODIGO = B.VINCODIGO"
                               " WHERE ")
                    + ctx.prep.filter.condition(QStringLiteral("B"))
                    + expenditure::allocationCondition(QStringLiteral("B"), true));
        ctx.prep.filter.bind(allocations);
        allocations.open();
        while (allocations.next()) {
            const std::int64_t entity = allocations.int64(1);
            m_entityOf[allocations.int64(0)] = entity;
            m_entities.emplace(entity, allocations.text(1));
        }
        m_suppliers = expenditure::keysOf(tr, QStringLiteral("SELECT C.CODIF FROM DESFOR C"));
        m_allocations = expenditure::keysOf(tr, QStringLiteral("SELECT B.FICHA FROM DESDIS B"));
    }

    // The entities with such allocations, in code order (the order of the
    // file's lines), each with its code as the line shows it.
    const std::map<std::int64_t, QString>& entities() const { return m_entities; }

    // The row's entity; none for a row of another allocation or of none.
    std::optional<std::int64_t> entityOf(const db::Statement& st, int allocation) const
    {
        if (st.isNull(allocation))
            return std::nullopt;
        const auto it = m_entityOf.find(st.int64(allocation));
        return it == m_entityOf.end() ? std::nullopt : std::optional(it->second);
    }

    // Reports what the liquidation's commitment lacks: its amount, date or
    // supplier in a row of the run (`ofRun`), its allocation in a row of no
    // allocation that exists (nobody's: every run names it). True when the
    // commitment lacks any: the row is in no file.
    bool reportBroken(RunContext& ctx, PadFile& file, const db::Statement& st, bool ofRun) const
    {
        using expenditure::BrokenReference;
        const auto broken = [&](BrokenReference what, const QString& value = QString()) {
            expenditure::reportBroken(ctx, file, what, st.text(R_NEMPG), st.int64(R_PKEMP), value);
        };
        if (!ofRun) {
            if (st.isNull(R_FICHA))
                broken(BrokenReference::Allocation);
            else if (!m_allocations.contains(st.int64(R_FICHA)))
                broken(BrokenReference::Allocation, st.text(R_FICHA));
            return true;
        }
        return expenditure::leftOutAsBroken(ctx, file, st, {R_NEMPG, R_PKEMP, R_VADEMP, R_DATAEMP, R_CODIF},
                                            m_suppliers);
    }

private:
    std::unordered_map<std::int64_t, std::int64_t> m_entityOf;
    std::map<std::int64_t, QString> m_entities;
    std::unordered_set<std::int64_t> m_suppliers, m_allocations;
};

// The engine's grouping cannot say which rows lack what: the rows that may
// lack something (no allocation, supplier or date, or one that does not
// exist) are read once more, in the program, for the errors of their
// records.
void reportBrokenRows(db::Transaction& tr, RunContext& ctx, PadFile& file)
{
    const FileRows fileRows(tr, ctx);
    db::Statement st(tr, numberOrderQuery(QStringLiteral(
                             " AND (P.FICHA IS NULL OR P.CODIF IS NULL OR P.DATAE IS NULL OR P.VADEM IS NULL"
                             " OR NOT EXISTS (SELECT 1 FROM DESDIS B WHERE B.FICHA = P.FICHA)"
                             " OR NOT EXISTS (SELECT 1 FROM DESFOR C WHERE C.CODIF = P.CODIF))")));
    st.bind("FIM", ctx.prep.DtFim);
    st.open();
    while (st.next())
        fileRows.reportBroken(ctx, file, st, fileRows.entityOf(st, R_FICHA).has_value());
}

// A liquidation of a whole commitment of the file's rows that lacks its
// date, or, dated up to the period end, its amount: an error of its record,
// never a line (the file's rows take neither).
void reportBrokenLiquidations(db::Transaction& tr, RunContext& ctx, PadFile& file)
{
    db::Statement st(tr, QStringLiteral("SELECT P.NEMPG, P.PKEMP, A.NUMSUB, A.DATAE FROM VIEWLIQ A"
                                        " JOIN DESPES P ON P.PKEMP = A.PKEMP"
                                        " JOIN DESDIS B ON B.FICHA = P.FICHA"
                                        " JOIN VINCODIGO V ON V.VINGRUPO = B.VINGRUPO AND V.VINCODIGO = B.VINCODIGO"
                                        " WHERE (A.DATAE IS NULL OR (A.VADEM IS NULL AND A.DATAE <= :FIM))"
                                        " AND (P.REFORCO <> 'S' OR P.REFORCO IS NULL)")
                             + QLatin1String(kWholeCommitment)
                             + expenditure::allocationCondition(QStringLiteral("B"), true)
                             + ctx.prep.filter.andSql(QStringLiteral("B"))
                             + QStringLiteral(" ORDER BY B.EMPRESA, P.NEMPG, A.NUMSUB"));
    ctx.prep.filter.bind(st);
    st.bind("FIM", ctx.prep.DtFim);
    st.open();
    while (st.next())
        expenditure::reportBroken(ctx, file,
                                  st.isNull(3) ? expenditure::BrokenMovement::LiquidationDate
                                               : expenditure::BrokenMovement::LiquidationAmount,
                                  st.text(0), st.int64(1), st.text(2));
}

// How the text columns a line is grouped on are stored.
struct GroupedTexts {
    // Every one as cp1252 (or NONE): they can be read as stored bytes.
    bool cp1252 = true;
    // Every one, and the contract codes, as cp1252 (or NONE) compared byte
    // by byte, by their charset's own collation, as is the default: the
    // writer can group and order the rows itself, as the engine would.
    bool bytewise = true;
};

GroupedTexts groupedTexts(db::Transaction& tr, const RunSettings& s)
{
    const bool byCode = contractNumber(s) != QStringLiteral("CTR.CONTRATONUM");
    const std::pair<const char*, const char*> grouped[] = {
        {"VIEWLIQ", "PRODU"},   {"NOTA", "NOTA"},      {"NOTA", "SERIE"},
        {"DESPES", "ANO_RESTO"}, {"CONTRATOS", byCode ? "CODIGO" : "CONTRATONUM"},
        {"CONTRATOS", "ANO"},   {"CONTRATOS", "INSTRUMENTO"},
    };
    const std::pair<const char*, const char*> codes[] = {{"DESPES", "CONTRATO"}, {"CONTRATOS", "CODIGO"}};
    db::Statement st(tr, QStringLiteral(
        "SELECT TRIM(R.RDB$RELATION_NAME), TRIM(R.RDB$FIELD_NAME), TRIM(CS.RDB$CHARACTER_SET_NAME),"
        " TRIM(CS.RDB$DEFAULT_COLLATE_NAME), TRIM(CO.RDB$COLLATION_NAME)"
        " FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE"
        " LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID ="
        "   COALESCE(F.RDB$CHARACTER_SET_ID, (SELECT C.RDB$CHARACTER_SET_ID FROM RDB$DATABASE D"
        "   JOIN RDB$CHARACTER_SETS C ON C.RDB$CHARACTER_SET_NAME = D.RDB$CHARACTER_SET_NAME), 0)"
        " LEFT JOIN RDB$COLLATIONS CO ON CO.RDB$CHARACTER_SET_ID = CS.RDB$CHARACTER_SET_ID"
        "   AND CO.RDB$COLLATION_ID = COALESCE(R.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0)"
        " WHERE R.RDB$RELATION_NAME IN (:T0, :T1, :T2, :T3) AND F.RDB$FIELD_TYPE IN (14, 37)"));
    st.bind("T0", QStringLiteral("VIEWLIQ"));
    st.bind("T1", QStringLiteral("NOTA"));
    st.bind("T2", QStringLiteral("DESPES"));
    st.bind("T3", QStringLiteral("CONTRATOS"));
    st.open();
    // Each text column: whether it is cp1252, and compared byte by byte.
    std::map<std::pair<QString, QString>, std::pair<bool, bool>> columns;
    while (st.next()) {
        const QString charset = st.text(2);
        const bool cp1252 = charset == u"WIN1252" || charset == u"NONE";
        columns[{st.text(0), st.text(1)}] = {cp1252, cp1252 && st.text(3) == charset && st.text(4) == charset};
    }
    GroupedTexts texts;
    const auto check = [&](const char* table, const char* column, bool code) {
        const auto it = columns.find({QLatin1String(table), QLatin1String(column)});
        if (!code)
            texts.cp1252 = texts.cp1252 && it != columns.end() && it->second.first;
        texts.bytewise = texts.bytewise && it != columns.end() && it->second.second;
    };
    for (const auto& [table, column] : grouped)
        check(table, column, false);
    for (const auto& [table, column] : codes)
        check(table, column, true);
    return texts;
}

// The query with its text columns read as stored bytes (see
// expenditure::storedText), cast outside it so its plan and order stay
// those of the query itself.
QString storedQuery(db::Transaction& tr, const QString& query)
{
    // Prepared only, for the widths of its columns.
    const db::Statement described(tr, query);
    QStringList columns;
    for (const db::Column& c : described.columns()) {
        const QString column = QStringLiteral("G.") + c.name;
        if (c.type == db::FieldType::Text || c.type == db::FieldType::FixedText)
            columns << storedBytesCast(column, c.size) + QStringLiteral(" AS ") + c.name;
        else
            columns << column;
    }
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + query
        + QStringLiteral(") G");
}

// Columns of both queries, by position, up to the amount (the grouped
// query's sum, the other's row amount).
enum Column { EMPRESA, NEMPG, NUMSUB, DATAE, PRODU, NOTA, SERIE, ANO, EXISTECT, NUMERO, ANOC,
              TP_INSTRUMENTO, VAPAG, PKEMP_MIN, PKEMP_MAX, MEMBROS };

// The grouped line's amount without the rows of the liquidations the set
// leaves out (LeftOutRecords); false when none of its rows stays. A group
// holds one commitment's rows, but for commitments that share a number in
// one entity: only then are its rows (commitment and amount) read.
bool keptAmount(const db::Statement& st, const expenditure::LeftOutRecords& leftOut, Decimal& amount)
{
    const auto leftOutRow = [&](std::int64_t pkemp) {
        return st.isNull(NUMSUB) ? leftOut.commitment(pkemp) : leftOut.liquidation(pkemp, st.int64(NUMSUB));
    };
    const std::int64_t low = st.int64(PKEMP_MIN);
    if (low == st.int64(PKEMP_MAX))
        return !leftOutRow(low);
    bool kept = false;
    for (const QByteArray& row : st.blob(MEMBROS).split(',')) {
        const qsizetype colon = row.indexOf(':');
        if (!leftOutRow(row.left(colon).trimmed().toLongLong()))
            kept = true;
        else
            amount -= Decimal::parse(QString::fromLatin1(row.mid(colon + 1))).value();
    }
    return kept;
}

// "S" when the liquidation has an invoice number other than "0" (compared
// as the database compares text: trailing blanks do not count).
QString invoiceFlag(const db::Value& invoice)
{
    if (invoice.isNull())
        return QStringLiteral("N");
    const QString text = invoice.toString();
    return journal::withoutTrailingBlanks(QStringView(text)) == u"0" ? QStringLiteral("N") : QStringLiteral("S");
}

// A text as the engine compares the books' cp1252 columns when it groups
// or joins: the stored bytes without their trailing blanks, in byte order.
std::string_view compared(QByteArrayView text)
{
    return journal::withoutTrailingBlanks(std::string_view(text.data(), std::size_t(text.size())));
}

// Nothing first, then the values in order.
int compareTexts(const std::optional<QByteArray>& a, const std::optional<QByteArray>& b)
{
    if (!a || !b)
        return a ? 1 : (b ? -1 : 0);
    const int c = compared(*a).compare(compared(*b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compareDates(const QDate& a, const QDate& b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() ? 1 : (b.isValid() ? -1 : 0);
    return a < b ? -1 : (a == b ? 0 : 1);
}

// The texts a line is grouped on, in the grouping's order after the dates.
enum Text { T_PRODU, T_NOTA, T_SERIE, T_ANO, T_EXISTECT, T_NUMERO, T_ANOC, T_TP_INSTRUMENTO, kTexts };

// One liquidation row of the number being read, or a line once its group's
// rows are summed.
struct LiquidationRow {
    std::optional<std::int64_t> numsub;
    QDate date, commitmentDate;   // invalid: none
    std::array<std::optional<QByteArray>, kTexts> texts;
    Decimal amount;
};

// The grouping's key order: liquidation, its date, the commitment's date,
// then the texts.
int compareRows(const LiquidationRow& a, const LiquidationRow& b)
{
    if (a.numsub != b.numsub)
        return !a.numsub ? -1 : (!b.numsub ? 1 : (*a.numsub < *b.numsub ? -1 : 1));
    if (const int c = compareDates(a.date, b.date))
        return c;
    if (const int c = compareDates(a.commitmentDate, b.commitmentDate))
        return c;
    for (int t = 0; t < kTexts; ++t)
        if (const int c = compareTexts(a.texts[std::size_t(t)], b.texts[std::size_t(t)]))
            return c;
    return 0;
}

std::optional<QByteArray> storedBytes(const db::Statement& st, int column)
{
    if (st.isNull(column))
        return std::nullopt;
    const QByteArrayView bytes = st.textBytes(column);
    return QByteArray(bytes.data(), bytes.size());
}

PadValue padText(const std::optional<QByteArray>& text)
{
    return text ? PadValue(text::fromCp1252(*text)) : PadValue();
}

// The contracts, read once: they are few. A commitment's contract is the one
// whose code equals its own as the engine compares them.
class Contracts {
public:
    Contracts(db::Transaction& tr, const RunSettings& s)
    {
        db::Statement st(tr, storedQuery(tr, QStringLiteral("SELECT CTR.CODIGO, %1 AS NUMERO, CTR.ANO,"
                                                            " CTR.INSTRUMENTO FROM CONTRATOS CTR")
                                                 .arg(contractNumber(s))));
        st.open();
        while (st.next())
            if (!st.isNull(0))
                m_byCode.emplace(compared(st.textBytes(0)),
                                 Contract{storedBytes(st, 1), storedBytes(st, 2), storedBytes(st, 3)});
    }

    // The contract's columns of a row whose commitment has contract code
    // `code` (bytes as stored); `hasContract`: its code is not blank. The
    // number and year are blank without a contract code and "0000" when the
    // contract or its column is missing; the instrument is "X" without one.
    void fill(LiquidationRow& row, const std::optional<QByteArray>& code, bool hasContract) const
    {
        static const QByteArray kNoValue("0000"), kNone(""), kNoInstrument("X");
        const Contract* c = nullptr;
        if (code)
            if (const auto it = m_byCode.find(compared(*code)); it != m_byCode.end())
                c = &it->second;
        row.texts[T_NUMERO] = !hasContract ? kNone : c && c->number ? *c->number : kNoValue;
        row.texts[T_ANOC] = !hasContract ? kNone : c && c->year ? *c->year : kNoValue;
        row.texts[T_TP_INSTRUMENTO] = c && c->instrument ? *c->instrument : kNoInstrument;
    }

private:
    struct Contract {
        std::optional<QByteArray> number, year, instrument;
    };
    std::map<std::string, Contract, std::less<>> m_byCode;
};

} // namespace

const PadLayout& LIQUIDAC_layout()
{
    return kLayout;
}

void LIQUIDAC::writeDetails(PadFile& file, RunContext& ctx)
{
    db::Transaction& tr = ctx.snapshot();
    const expenditure::LeftOutRecords& leftOut = m_leftOut.get(ctx);
    leftOut.report(ctx, file, expenditure::LeftOutRecords::File::Liquidations);
    reportBrokenLiquidations(tr, ctx, file);
    const GroupedTexts texts = groupedTexts(tr, ctx.settings);
    if (!texts.bytewise) {
        reportBrokenRows(tr, ctx, file);
        const QString grouped = groupedQuery(ctx, longestDescription(tr));
        // Cast outside the grouping, the groups and their order stay the
        // engine's own.
        db::Statement st(tr, texts.cp1252 ? storedQuery(tr, grouped) : grouped);
        ctx.prep.filter.bind(st);
        st.bind("FIM", ctx.prep.DtFim);
        st.open();
        while (st.next()) {
            Decimal amount = st.decimal(VAPAG);
            if (!leftOut.empty() && !keptAmount(st, leftOut, amount))
                continue;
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
        return;
    }

    // The entities one after another, in code order: the entity leads the
    // grouping's keys, the number follows.
    const FileRows fileRows(tr, ctx);
    if (fileRows.entities().empty())
        return;
    const Contracts contracts(tr, ctx.settings);
    db::Statement st(tr, storedQuery(tr, numberOrderQuery()));
    st.bind("FIM", ctx.prep.DtFim);

    // The rows of one number; the entity and number as the line shows them.
    std::vector<LiquidationRow> rows;
    QString entity, numberText;
    const auto writeNumber = [&] {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const LiquidationRow& a, const LiquidationRow& b) { return compareRows(a, b) < 0; });
        for (std::size_t i = 0; i < rows.size();) {
            // The rows of a group differ at most by trailing blanks of their
            // texts, which no field shows: the first row stands for them.
            LiquidationRow& line = rows[i];
            for (++i; i < rows.size() && compareRows(line, rows[i]) == 0; ++i)
                line.amount = line.amount + rows[i].amount;
            const auto& t = line.texts;
            const PadValue number = padText(t[T_NUMERO]);
            const std::optional<QByteArray>& invoice = t[T_NOTA];
            file.writeRecord(kLayout, {
                expenditure::commitmentNumber(
                    ctx.settings, t[T_ANO] ? text::fromCp1252(*t[T_ANO]).trimmed() : QString(), entity,
                    numberText),
                line.numsub ? PadValue(*line.numsub) : PadValue(), shell::DataDDMMAAAA(line.date),
                line.amount, line.amount,
                expenditure::description(t[T_PRODU] ? text::fromCp1252(*t[T_PRODU]) : QString()),
                padText(t[T_EXISTECT]), number, number, padText(t[T_ANOC]),
                invoiceFlag(invoice ? db::Value(text::fromCp1252(*invoice)) : db::Value()), padText(invoice),
                padText(t[T_SERIE]), padText(t[T_TP_INSTRUMENTO]),
            });
        }
        rows.clear();
    };

    bool first = true;
    for (const auto& [code, codeText] : fileRows.entities()) {
        entity = codeText;
        st.openReadAhead();
        bool any = false, numbered = false;
        std::int64_t number = 0;
        while (st.next()) {
            const std::optional<std::int64_t> rowEntity = fileRows.entityOf(st, R_FICHA);
            if (!rowEntity && first)
                fileRows.reportBroken(ctx, file, st, false);
            if (rowEntity != code || fileRows.reportBroken(ctx, file, st, true)
                || leftOut.liquidation(st.int64(R_PKEMP), st.int64(R_NUMSUB)))
                continue;
            const bool rowNumbered = !st.isNull(R_NEMPG);
            const std::int64_t rowNumber = rowNumbered ? st.int64(R_NEMPG) : 0;
            if (any && (rowNumbered != numbered || rowNumber != number))
                writeNumber();
            if (rows.empty())
                numberText = st.text(R_NEMPG);
            any = true;
            numbered = rowNumbered;
            number = rowNumber;
            LiquidationRow& row = rows.emplace_back();
            if (!st.isNull(R_NUMSUB))
                row.numsub = st.int64(R_NUMSUB);
            row.date = st.date(R_DATAE);
            row.commitmentDate = st.date(R_DATAEMP);
            for (int t = T_PRODU; t <= T_EXISTECT; ++t)
                row.texts[std::size_t(t)] = storedBytes(st, R_PRODU + t);
            const std::optional<QByteArray>& flag = row.texts[T_EXISTECT];
            contracts.fill(row, storedBytes(st, R_CONTRATO), flag && compared(*flag) == "S");
            row.amount = st.decimal(R_VADEM);
        }
        if (any)
            writeNumber();
        first = false;
    }
}

} // namespace volda::siapc
