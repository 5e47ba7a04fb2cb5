#include "siapc/writers/BAL_DESP.h"

#include <array>
#include <map>
#include <optional>

#include <QDate>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/ExpenditureFiles.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;

const PadLayout kLayout("BAL_DESP", 264, {
    {"ORGAO", 2, E::Numeric},
    {"UNIDADE", 2, E::Numeric},
    {"FUNCAO", 2, E::Numeric},
    {"SUBFUNCAO", 3, E::Numeric},
    {"PROGRAMA", 4, E::Numeric},
    {"zeros", 3, E::Zeros},
    {"PROJATIV", 5, E::Numeric},
    {"CATEC", 6, E::Numeric},
    {"zeros", 4, E::Zeros},
    {"DOTAC", 13, E::Amount},
    {"zeros", 13, E::Zeros},
    {"SUPLPOSITIVO", 13, E::Amount},
    {"SUPLESPECIAL", 13, E::Amount},
    {"SUPLEXTRA", 13, E::Amount},
    {"SUPLNEGATIVO", 13, E::Amount},
    {"zeros", 13, E::Zeros},
    {"zeros", 13, E::Zeros},
    {"EMPENHADO", 13, E::Amount},
    {"LIQUIDADO", 13, E::Amount},
    {"PAGO", 13, E::Amount},
    {"zeros", 13, E::Zeros},
    {"zeros", 13, E::Zeros},
    {"zeros", 13, E::Zeros},
    {"zeros", 4, E::Zeros},
    {"TRANSFERENCIA", 13, E::Amount},
    {"TRANSPOSICAO", 13, E::Amount},
    {"REMANEJAMENTO", 13, E::Amount},
    {"FONTE_RECURSO", 4, E::Numeric},
    {"zeros", 4, E::Zeros},
});

// The eight key columns of the allocation alias B, the resource code given.
QString keyColumns(const QString& resource)
{
    return QStringLiteral("B.ORGAO, B.UNIDADE, B.FUNCAO, B.SUBFUNCAO, B.PROGRAMA, B.PROJATIV,"
                          " B.CATEGORIA || B.GRUPO || B.MODALIDADE || B.ELEMENTO AS CATEC, ")
        + resource + QStringLiteral(" AS FONTE_RECURSO");
}

const QString kKeyGroup = QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6, 7, 8");
// The allocation's own amounts are grouped per allocation too: the balance
// leaves out those LeftOutRecords holds, then sums the rest per key.
const QString kAllocationGroup = QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9");
constexpr int kFicha = 8;
const QString kPeriod = QStringLiteral(" BETWEEN :INI AND :FIM");
const QString kOwnResource = QStringLiteral("COALESCE(B.FONCODIGO, '0000')");
const QString kCommitmentResource = QStringLiteral("COALESCE(A.FRC, B.FONCODIGO, '0000')");
const QString kOrdinary = QStringLiteral(" AND NOT B.EXTRA = 'S' AND (A.REFORCO <> 'S' OR A.REFORCO IS NULL)");

// One amount set of the allocation's movements: its query and the field it
// fills.
struct AmountSet {
    int field;   // index into Amounts
    QString sql;
};

enum Amount { SuplPositivo, SuplEspecial, SuplExtra, SuplNegativo, kAmountCount };

std::vector<AmountSet> amountSets(const RunContext& ctx)
{
    const QString own = ctx.prep.filter.andSql(QStringLiteral("B"));
    const QString movements = QStringLiteral("SELECT ") + keyColumns(kOwnResource)
                              + QStringLiteral(", B.FICHA, SUM(M.VALOR) AS VALOR FROM DESALD M"
                                               " JOIN DESDIS B ON B.FICHA = M.FICHA WHERE M.DTLAN")
                              + kPeriod + own;
    return {
        {SuplPositivo, movements
                           + QStringLiteral(" AND M.IE IN (1, 2, 3, 4) AND M.VALOR > 0"
                                            " AND (B.CREDITO IS NULL OR B.CREDITO NOT IN ('ES', 'EX'))"
                                            " AND NOT B.EXTRA = 'S'")
                           + kAllocationGroup},
        {SuplEspecial, movements
                           + QStringLiteral(" AND M.IE IN (1, 2, 3, 4) AND M.VALOR > 0"
                                            " AND B.CREDITO = 'ES' AND NOT B.EXTRA = 'S'")
                           + kAllocationGroup},
        {SuplExtra, movements
                        + QStringLiteral(" AND M.IE IN (1, 2, 3, 4) AND M.VALOR > 0"
                                         " AND (B.EXTRA = 'S' OR B.CREDITO = 'EX')")
                        + kAllocationGroup},
        {SuplNegativo, movements + QStringLiteral(" AND M.IE IN (1, 2, 3, 4, 9) AND M.VALOR < 0")
                           + kAllocationGroup},
    };
}

// One row per ordinary commitment of the run's entities, under its key
// (the commitment's resource): what it committed, and what it had
// liquidated and paid in the period, each NULL when nothing counts. The
// engine reads every commitment once, in storage order (the "+ 0" keeps it
// from reaching the commitments through their allocation's index, which
// visits their wide pages in random order, again and again with a small
// page cache), and its liquidations and payments by its key; the rows are
// summed per key in memory, so no sort.
QString executionQuery(const RunContext& ctx)
{
    return QStringLiteral("SELECT ") + keyColumns(kCommitmentResource)
        + QStringLiteral(", IIF(A.VADEM <> 0 AND A.DATAE") + kPeriod
        + QStringLiteral(", A.VADEM, NULL) AS EMPENHADO,"
                         " (SELECT SUM(L.VADEM) FROM VIEWLIQ L WHERE L.PKEMP = A.PKEMP AND L.VADEM <> 0"
                         " AND L.DATAE")
        + kPeriod
        + QStringLiteral(") AS LIQUIDADO,"
                         " (SELECT SUM(P.VAPAG) FROM VIEWVAPAG P WHERE P.PKEMP = A.PKEMP AND P.VAPAG <> 0"
                         " AND P.DTPAG")
        + kPeriod
        + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM VIEWLIQ Q WHERE Q.PKEMP = P.PKEMP AND Q.NUMSUB = P.NUMSUB"
                         " AND ")
        + expenditure::brokenLiquidation(QStringLiteral("Q"))
        + QStringLiteral(")) AS PAGO, A.NEMPG, A.PKEMP, A.VADEM, A.DATAE, A.CODIF"
                         " FROM DESPES A JOIN DESDIS B ON B.FICHA = A.FICHA + 0 WHERE 1 = 1")
        + kOrdinary + ctx.prep.filter.andSql(QStringLiteral("B"));
}

QString allocationQuery(const RunContext& ctx)
{
    return QStringLiteral("SELECT ") + keyColumns(kOwnResource)
        + QStringLiteral(", B.FICHA, SUM(B.DOTAC) AS DOTAC,"
                         " COALESCE(SUM(R.TRANSFERENCIA), 0) AS TRANSFERENCIA,"
                         " COALESCE(SUM(R.TRANSPOSICAO), 0) AS TRANSPOSICAO,"
                         " COALESCE(SUM(R.REMANEJAMENTO), 0) AS REMANEJAMENTO"
                         " FROM DESDIS B"
                         " LEFT JOIN (SELECT M.FICHA,"
                         "   SUM(CASE WHEN K.TIPOMOV = 'F' THEN M.VALOR END) AS TRANSFERENCIA,"
                         "   SUM(CASE WHEN K.TIPOMOV = 'T' THEN M.VALOR END) AS TRANSPOSICAO,"
                         "   SUM(CASE WHEN K.TIPOMOV = 'R' THEN M.VALOR END) AS REMANEJAMENTO"
                         "   FROM DESALD M JOIN CADDECRETO K ON K.DECRETO = M.DECRETO"
                         "   WHERE M.IE = 9 AND M.VALOR > 0 AND M.DTLAN")
        + kPeriod
        + QStringLiteral("   GROUP BY M.FICHA) R ON R.FICHA = B.FICHA"
                         " WHERE NOT B.EXTRA = 'S'")
        + ctx.prep.filter.andSql(QStringLiteral("B")) + kAllocationGroup;
}

// The eight key columns as read, in order: what a line is keyed and sorted by.
using Key = std::array<QString, 8>;

// Trailing blanks are not part of a code: the database's grouping compares
// without them, and so do the keys grouped here.
Key keyOf(const db::Statement& st)
{
    Key key;
    for (int i = 0; i < 8; ++i) {
        QString code = st.text(i);
        while (code.endsWith(u' '))
            code.chop(1);
        key[std::size_t(i)] = std::move(code);
    }
    return key;
}

// What a line carries besides the amount sets: the allocation's own sums.
// A key met only in the execution sets (a commitment under a resource the
// allocation lacks) has none of them: zeros.
struct AllocationSums {
    Decimal dotac, transferencia, transposicao, remanejamento;
};

// The execution query's amounts, after the eight key columns, then the
// commitment's own columns.
constexpr int kEmpenhado = 8, kLiquidado = 9, kPago = 10;
constexpr expenditure::CommitmentColumns kCommitment{11, 12, 13, 14, 15};

// The execution amounts of a key; a set that met no row of the key has
// none (the key then needs no line for it).
struct Execution {
    std::optional<Decimal> empenhado, liquidado, pago;

    static void add(std::optional<Decimal>& into, const db::Statement& st, int column)
    {
        if (!st.isNull(column))
            into = into.value_or(Decimal()) + st.decimal(column);
    }
    static void take(std::optional<Decimal>& from, const Decimal& amount)
    {
        if (!amount.isZero())
            from = from.value_or(Decimal()) - amount;
    }
};

void bindPeriod(db::Statement& st, const RunContext& ctx, bool filtered = true)
{
    if (filtered)
        ctx.prep.filter.bind(st);
    st.bind("INI", QDate(ctx.prep.ANO.trimmed().toInt(), 1, 1));
    st.bind("FIM", ctx.prep.DtFim);
}

// The liquidations and payments without their date or amount that the
// balance's period would count (undated ones count in every period; a
// liquidation also through a payment of the period), by commitment key,
// read once: they are few.
class BrokenMovements {
public:
    BrokenMovements(db::Transaction& tr, const RunContext& ctx)
    {
        using expenditure::BrokenMovement;
        db::Statement liquidations(
            tr, QStringLiteral("SELECT L.PKEMP, L.NUMSUB, L.DATAE, L.VADEM FROM VIEWLIQ L WHERE ")
                    + expenditure::brokenLiquidation(QStringLiteral("L"))
                    + QStringLiteral(" AND (L.DATAE IS NULL OR L.DATAE") + kPeriod
                    + QStringLiteral(" OR EXISTS (SELECT 1 FROM VIEWVAPAG P WHERE P.PKEMP = L.PKEMP"
                                     " AND P.NUMSUB = L.NUMSUB AND (P.DTPAG IS NULL OR P.DTPAG")
                    + kPeriod + QStringLiteral(")))"));
        bindPeriod(liquidations, ctx, false);
        liquidations.open();
        while (liquidations.next()) {
            add(liquidations, liquidations.isNull(2), BrokenMovement::LiquidationDate);
            add(liquidations, liquidations.isNull(3), BrokenMovement::LiquidationAmount);
        }
        db::Statement payments(tr, QStringLiteral("SELECT P.PKEMP, P.ORDPGSEQ, P.DTPAG, P.VAPAG FROM VIEWVAPAG P"
                                                  " WHERE P.DTPAG IS NULL OR (P.VAPAG IS NULL AND P.DTPAG")
                                       + kPeriod + u')');
        bindPeriod(payments, ctx, false);
        payments.open();
        while (payments.next()) {
            add(payments, payments.isNull(2), BrokenMovement::PaymentDate);
            add(payments, payments.isNull(3), BrokenMovement::PaymentAmount);
        }
    }

    bool lacksAny(std::int64_t commitment) const { return m_byCommitment.contains(commitment); }

    // Each of the commitment's: an error of `file`.
    void report(RunContext& ctx, PadFile& file, std::int64_t commitment, const QString& number) const
    {
        const auto [from, to] = m_byCommitment.equal_range(commitment);
        for (auto it = from; it != to; ++it)
            expenditure::reportBroken(ctx, file, it->second.first, number, commitment, it->second.second);
    }

private:
    void add(const db::Statement& st, bool lacking, expenditure::BrokenMovement what)
    {
        if (lacking)
            m_byCommitment.emplace(st.int64(0), std::pair(what, st.text(1)));
    }

    std::multimap<std::int64_t, std::pair<expenditure::BrokenMovement, QString>> m_byCommitment;
};

} // namespace

const PadLayout& BAL_DESP_layout()
{
    return kLayout;
}

void BAL_DESP::writeDetails(PadFile& file, RunContext& ctx)
{
    db::Transaction& tr = ctx.snapshot();
    const expenditure::LeftOutRecords& leftOut = m_leftOut.get(ctx);
    leftOut.report(ctx, file, expenditure::LeftOutRecords::File::Balance);

    // Each amount set is loaded once, keyed by the eight key columns; the
    // lines then look their amounts up.
    std::array<std::map<Key, Decimal>, kAmountCount> amounts;
    for (const AmountSet& set : amountSets(ctx)) {
        db::Statement st(tr, set.sql);
        bindPeriod(st, ctx);
        st.open();
        while (st.next())
            if (!leftOut.allocation(st.int64(kFicha)))
                amounts[set.field][keyOf(st)] += st.decimal("VALOR");
    }
    std::map<Key, Execution> execution;
    {
        // What EMPENHO, LIQUIDAC and PAGAMENT leave out, the balance does not count.
        const auto supplierKeys = expenditure::keysOf(tr, QStringLiteral("SELECT CODIF FROM DESFOR"));
        const BrokenMovements movements(tr, ctx);
        db::Statement st(tr, executionQuery(ctx));
        bindPeriod(st, ctx);
        st.openReadAhead();
        while (st.next()) {
            const bool moved = !st.isNull(kEmpenhado) || !st.isNull(kLiquidado) || !st.isNull(kPago);
            const std::int64_t key = st.int64(kCommitment.key);
            if (!moved && !movements.lacksAny(key))
                continue;
            if (expenditure::leftOutAsBroken(ctx, file, st, kCommitment, supplierKeys) || leftOut.commitment(key))
                continue;
            movements.report(ctx, file, key, st.text(kCommitment.number));
            if (!moved)
                continue;
            Execution& sums = execution[keyOf(st)];
            Execution::add(sums.empenhado, st, kEmpenhado);
            Execution::add(sums.liquidado, st, kLiquidado);
            Execution::add(sums.pago, st, kPago);
            // What the execution files leave out of a commitment they keep.
            if (const auto* uncounted = leftOut.uncounted(key)) {
                Execution::take(sums.liquidado, uncounted->liquidated);
                Execution::take(sums.pago, uncounted->paid);
            }
        }
    }
    const auto amount = [&amounts](int field, const Key& key) {
        const auto& map = amounts[field];
        const auto it = map.find(key);
        return it == map.end() ? Decimal() : it->second;
    };

    // One line per allocation key, and one per key under which something
    // was committed, liquidated or paid without an allocation of its own
    // resource: the commitment's resource may differ from the allocation's,
    // and the court sums this file against the execution files per key.
    // Lines go in key order, whatever order the database returns.
    std::map<Key, AllocationSums> lines;
    {
        db::Statement st(tr, allocationQuery(ctx));
        bindPeriod(st, ctx);
        st.open();
        while (st.next()) {
            // Allocations whose unit the registers lack give no line (an
            // error of the file, LeftOutRecords).
            if (leftOut.allocation(st.int64(kFicha)))
                continue;
            AllocationSums& sums = lines[keyOf(st)];
            sums.dotac += st.decimal("DOTAC");
            sums.transferencia += st.decimal("TRANSFERENCIA");
            sums.transposicao += st.decimal("TRANSPOSICAO");
            sums.remanejamento += st.decimal("REMANEJAMENTO");
        }
    }
    for (const auto& [key, sums] : execution)
        lines.try_emplace(key);
    const auto value = [](const std::optional<Decimal>& v) { return v.value_or(Decimal()); };
    static const Execution kNone;

    for (const auto& [key, own] : lines) {
        const auto found = execution.find(key);
        const Execution& done = found == execution.end() ? kNone : found->second;
        file.writeRecord(kLayout, {
            key[0], key[1], key[2], key[3], key[4], key[5], key[6], own.dotac,
            amount(SuplPositivo, key), amount(SuplEspecial, key), amount(SuplExtra, key),
            amount(SuplNegativo, key), value(done.empenhado), value(done.liquidado),
            value(done.pago), own.transferencia, own.transposicao, own.remanejamento, key[7],
        });
    }
}

} // namespace volda::siapc
