#include "siapc/writers/BAL_VER.h"

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QDate>

#include "export/run/RunErrors.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/process/SinaisTermino.h"
#include "shell/funcoes/FuncoesTexto.h"
#include "siapc/frame/Worker.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/BudgetUnits.h"
#include "siapc/writers/JournalScan.h"
#include "siapc/writers/TCE_4111.h"
#include "siapc/writers/TrialBalanceSums.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;

const PadLayout kLayout("BAL_VER", 273, {
    {"BALCO", 20, E::Numeric},
    {"UNIORCAM", 4, E::Numeric},
    {"SALDO_ANTERIOR_DEVEDOR", 13, E::Amount},
    {"SALDO_ANTERIOR_CREDOR", 13, E::Amount},
    {"DEBITO", 13, E::Amount},
    {"CREDITO", 13, E::Amount},
    {"SALDO_ATUAL_DEVEDOR", 13, E::Amount},
    {"SALDO_ATUAL_CREDOR", 13, E::Amount},
    {"TITCO", 148, E::Text},
    {"TIPO", 1, E::Text},
    {"NIVEL", 2, E::Numeric},
    {"blank", 1, E::Blanks},
    {"ANALITICA", 1, E::Text},
    {"GRUPO", 1, E::Text},
    {"ISF", 1, E::Text},
    {"RECURSO_VINCULADO", 4, E::Numeric},
    {"COMPLEMENTO_RECURSO_VINCULADO", 4, E::Numeric},
    {"FONTE_RECURSO", 4, E::Numeric},
    {"COMPLEMENTO_FONTE_RECURSO", 4, E::Numeric},
});

const QString kSyntheticCaption =
    QStringLiteral("1.8. BALANCETE DE VERIFICAÇÃO SEM ENCERRAMENTO(CONTAS SINTÉTICAS) ");
const QString kAnalyticCaption =
    QStringLiteral("1.8. BALANCETE DE VERIFICAÇÃO SEM ENCERRAMENTO(CONTAS ANALÍTICAS) ");

using balance::Amounts;
using balance::AnalyticGroup;
using balance::JournalSums;
using balance::Sums;
using enum balance::Amount;

// One streaming pass over the journal for the trial balances of `sums`
// (by highest kind): the opening entries (kind 1 and below, any date), the
// movement (kinds 2..highest from 1 January to the period end) and the
// current balance (kinds up to the highest, up to the period end). A raised
// `stop` ends it (RunCancelled).
void readJournal(db::Transaction& tr, const RunContext& ctx, std::map<int, balance::Accumulator>& sums,
                 const std::atomic<bool>* stop = nullptr)
{
    const journal::StoredText storedText(tr);
    db::Statement st(tr, QStringLiteral("SELECT A.UG, ") + storedText("A.BALCO")
                             + QStringLiteral(", A.IE, A.DATAE, A.DEBIT, A.CREDI, ") + storedText("A.ISF")
                             + u',' + storedText("A.FONINDUSO") + u',' + storedText("A.FONRO") + u','
                             + storedText("A.FONCODIGO")
                             + QStringLiteral(" FROM CONDIA_TCE A WHERE (A.IE <= 1 OR (A.IE <= :HIGHEST AND A.DATAE <= :FIM))")
                             + ctx.prep.filter.andSql(QStringLiteral("A"), QStringLiteral("UG")));
    enum { UG, BALCO, IE, DATAE, DEBIT, CREDI, ISF, FONINDUSO, FONRO, FONCODIGO };
    ctx.prep.filter.bind(st);
    st.bind("HIGHEST", sums.rbegin()->first);
    st.bind("FIM", ctx.prep.DtFim);
    st.openReadAhead();
    journal::TextReader textOf(storedText, st);

    balance::JournalLine line;
    const balance::LineColumns columns{UG, BALCO, IE, DATAE, DEBIT, CREDI, ISF, FONINDUSO, FONRO, FONCODIGO};
    std::uint32_t rows = 0;
    while (st.next()) {
        if (stop && (++rows & 4095) == 0 && stop->load(std::memory_order_relaxed))
            throw exportrun::RunCancelled();
        balance::readLine(line, st, textOf, columns);
        for (auto& [highest, accumulator] : sums)
            if (accumulator.selects(line.kind, line.date))
                accumulator.add(line);
    }
}

// The first trial balance of a run's normal pass reads the journal once for
// every file that carries from it: the trial balances' sums and, when the
// run writes TCE_4111, that file's lines, in its order.
struct SharedRead {
    std::shared_ptr<const journal::Chart> chart;
    std::map<int, balance::Accumulator> sums;
    PadFileBody* body = nullptr;   // TCE_4111's lines, kept by the carry
    journal::EntityUnits units;

    // What the read fills, made in the run's snapshot; false when the carry
    // wants no sums. `folder` is the normal pass's.
    bool prepare(db::Transaction& tr, RunContext& ctx, balance::Carry& carry, const journal::EntityUnits& runUnits,
                 const QString& folder)
    {
        units = runUnits;
        chart = std::make_shared<const journal::Chart>(journal::readChart(tr));
        for (const int highest : carry.wanted())
            sums.try_emplace(highest, ctx, highest, *chart, units);
        if (sums.empty())
            return false;
        // TCE_4111's lines go straight into that file's body: its writer only
        // adds the trailer.
        if (carry.wantsTceLines()) {
            const TCE_4111 journalFile;
            auto lines = std::make_unique<PadFileBody>(ctx, folder + journalFile.fileName(), journalFile.header());
            if (lines->open())
                body = lines.get();
            carry.keepTceLines(std::move(lines));
        }
        return true;
    }

    // The read itself, in `tr` (the run's snapshot, or one that sees the
    // journal as it does); a raised `stop` ends it (RunCancelled).
    void read(db::Transaction& tr, const RunContext& ctx, const std::atomic<bool>* stop)
    {
        if (!body) {
            readJournal(tr, ctx, sums, stop);
            return;
        }
        TCE_4111::readJournal(tr, ctx, *chart, units, [&](std::span<const PadValue> values) {
            if (stop && stop->load(std::memory_order_relaxed))
                throw exportrun::RunCancelled();
            if (!body)
                return;
            if (!body->appendRecord(TCE_4111_layout(), values)) {
                // A value too large for its field: the body is dropped, so
                // the file reads the journal itself and reports the record.
                body->drop();
                body = nullptr;
            }
        }, &sums);
        if (body)
            body->close();
    }

    void store(const RunContext& ctx, balance::Carry& carry)
    {
        std::map<int, JournalSums> taken;
        for (auto& [highest, accumulator] : sums)
            taken.emplace(highest, accumulator.take());
        carry.store(ctx.prep.DtFim, std::move(chart), std::move(taken));
    }
};

void readShared(db::Transaction& tr, RunContext& ctx, balance::Carry& carry, const journal::EntityUnits& units)
{
    SharedRead shared;
    if (!shared.prepare(tr, ctx, carry, units, ctx.passFolder()))
        return;
    shared.read(tr, ctx, nullptr);
    shared.store(ctx, carry);
}

// The shared read on a thread of its own, in a snapshot of another
// attachment; stopped and joined however the run ends.
class SharedReadAhead final : public balance::AheadRead {
public:
    SharedReadAhead(std::unique_ptr<SharedRead> shared, const RunContext& ctx, db::Transaction& twin)
        : m_shared(std::move(shared)), m_ctx(ctx), m_twin(twin),
          m_worker([this](const std::atomic<bool>& stop) { m_shared->read(m_twin, m_ctx, &stop); })
    {
    }

    // A read not waited for may be inside a fetch: its statement is
    // cancelled before the worker is stopped and joined.
    ~SharedReadAhead() override
    {
        if (!m_finished)
            m_twin.connection().cancelRunning();
    }

    void finish(balance::Carry& carry, const std::function<void()>& poll) override
    {
        m_finished = true;
        m_worker.wait(poll);
        m_shared->store(m_ctx, carry);
    }

private:
    std::unique_ptr<SharedRead> m_shared;
    const RunContext& m_ctx;
    db::Transaction& m_twin;
    bool m_finished = false;
    Worker m_worker;   // last: joined before the rest goes
};

// A working line of the analytic merge, keyed (in output order) by unit,
// account, linked-resource pair, resource-source pair and indicator.
using WorkKey = std::array<QString, 7>;
struct WorkRow {
    QString titco, tipo, grupo;
    Amounts amounts;
};

// Adds one aggregate line into its working line, keeping each balance on
// one side.
void merge(WorkRow& row, const Amounts& add)
{
    Amounts& a = row.amounts;
    for (int i = 0; i < kAmounts; ++i)
        a[i] += add[i];

    if (!a[AntDev].isZero() && !a[AntCred].isZero()) {
        if (a[AntDev] <= a[AntCred]) a[AntDev] = Decimal(); else a[AntCred] = Decimal();
    }
    if (a[AtualDev].isZero() || a[AtualCred].isZero())
        return;
    if (!a[AntDev].isZero()) {
        const Decimal t = a[AntDev] + a[Debito];
        if (t > a[Credito]) { a[AtualDev] = t - a[Credito]; a[AtualCred] = Decimal(); }
        else { a[AtualDev] = Decimal(); a[AtualCred] = a[Credito] - t; }
    } else if (!a[AntCred].isZero()) {
        const Decimal t = a[AntCred] + a[Credito];
        if (t > a[Debito]) { a[AtualDev] = Decimal(); a[AtualCred] = t - a[Debito]; }
        else { a[AtualDev] = a[Debito] - t; a[AtualCred] = Decimal(); }
    } else if (a[Debito] > a[Credito]) {
        a[AtualDev] = a[Debito] - a[Credito];
        a[AtualCred] = Decimal();
    } else {
        a[AtualDev] = Decimal();
        a[AtualCred] = a[Credito] - a[Debito];
    }
}

bool allZero(const Amounts& a)
{
    for (const Decimal& d : a)
        if (!d.isZero())
            return false;
    return true;
}

// "F" or "P" as written; any other indicator is left blank.
QString surplusIndicator(const QString& isf)
{
    const QString t = isf.trimmed();
    return (t == u"F" || t == u"P") ? isf : QString();
}

void writeLine(PadFile& file, const QString& balco, const QString& uniorcam, const Amounts& a,
               const QString& titco, const QString& tipo, const QString& grupo, const QString& isf,
               const std::array<QString, 4>& resources)
{
    file.writeRecord(kLayout, {
        balco, uniorcam, a[AntDev], a[AntCred], a[Debito], a[Credito], a[AtualDev], a[AtualCred],
        shell::TrocaQuebraLinha(titco, QStringLiteral(" ")), tipo, NIVEL_CONTA(balco),
        tipo.trimmed() == u"A" ? QStringLiteral("S") : QStringLiteral("N"), grupo,
        surplusIndicator(isf), resources[0], resources[1], resources[2], resources[3],
    });
}

} // namespace

const PadLayout& BAL_VER_layout()
{
    return kLayout;
}

QString NIVEL_CONTA(const QString& conta)
{
    const auto zerosFrom = [&conta](int from) {
        if (conta.size() < 13)
            return false;
        for (int i = from - 1; i < 13; ++i)
            if (conta.at(i) != u'0')
                return false;
        return true;
    };
    static const std::pair<int, const char*> kTests[] = {
        {2, "1"}, {3, "2"}, {4, "3"}, {5, "4"}, {6, "5"}, {8, "6"}, {10, "7"}, {12, "8"},
    };
    for (const auto& [from, level] : kTests)
        if (zerosFrom(from))
            return QString::fromLatin1(level);
    return QStringLiteral("9");
}

QString BAL_VER::fileName() const
{
    return m_variant == Variant::Closing ? QStringLiteral("BVER_ENC.txt") : QStringLiteral("BAL_VER.txt");
}

QString BAL_VER::caption() const
{
    return kSyntheticCaption;
}

namespace {

void writeSynthetic(PadFile& file, db::Transaction& tr, const journal::Chart& chart,
                             const std::unordered_map<QString, Sums>& byAccount)
{
    // Each account's sums added into every ancestor of the account: level
    // i, ancestor code -> sums.
    std::array<std::unordered_map<QString, Sums>, 10> byLevel;
    for (const auto& [code, sums] : byAccount) {
        const auto account = chart.find(code);
        if (account == chart.end())
            continue;
        for (int i = 0; i < 10; ++i) {
            const std::optional<QString>& ancestor = account->second.levels[i];
            if (ancestor)
                byLevel[i][journal::withoutTrailingBlanks(*ancestor).toString()].add(sums);
        }
    }

    const std::array<QString, 4> noResources = {QStringLiteral("0000"), QStringLiteral("0000"),
                                                QStringLiteral("0000"), QStringLiteral("0000")};
    // One read of the synthetic accounts in code order serves every level:
    // an account is of level i when its code is its own N<i> and, past the
    // first, N<i> differs from N<i-1>. The engine still decides each
    // condition, comparing the codes as it does, and the code is unique, so
    // each level lists its accounts in the order its own query would.
    QString sql = QStringLiteral("SELECT A.BALCO, A.TITCO, A.TIPO, A.GRUPO");
    for (int level = 1; level <= 10; ++level) {
        sql += QStringLiteral(", CASE WHEN A.BALCO = A.N%1").arg(level);
        if (level > 1)
            sql += QStringLiteral(" AND A.N%1 <> A.N%2").arg(level).arg(level - 1);
        sql += QStringLiteral(" THEN 1 ELSE 0 END");
    }
    sql += QStringLiteral(" FROM CONPLA_TCE A WHERE A.TIPO = 'S' ORDER BY A.BALCO");
    struct Synthetic {
        QString balco, titco, tipo, grupo;
        std::array<bool, 10> ofLevel;
    };
    std::vector<Synthetic> accounts;
    db::Statement st(tr, sql);
    st.open();
    while (st.next()) {
        Synthetic a{st.text(0), st.text(1), st.text(2), st.text(3), {}};
        bool any = false;
        for (std::size_t i = 0; i < 10; ++i) {
            a.ofLevel[i] = st.int64(4 + int(i)) != 0;
            any = any || a.ofLevel[i];
        }
        if (any)
            accounts.push_back(std::move(a));
    }
    for (int level = 1; level <= 10; ++level) {
        const auto& sums = byLevel[level - 1];
        for (const Synthetic& a : accounts) {
            if (!a.ofLevel[std::size_t(level - 1)])
                continue;
            const auto it = sums.find(journal::withoutTrailingBlanks(a.balco).toString());
            const Amounts amounts = it == sums.end() ? Sums().amounts() : it->second.amounts();
            writeLine(file, a.balco, QStringLiteral("0000"), amounts, a.titco, a.tipo, a.grupo, QString(),
                      noResources);
        }
    }
}

void writeAnalytic(PadFile& file, const std::vector<AnalyticGroup>& groups)
{
    // Keys that only carry movement or current balances gather under the
    // linked-resource pair "0", "0"; the map keeps the output order.
    std::map<WorkKey, WorkRow> rows;
    // Keys with an entry up to the period end are laid out before the merge
    // and keep the chart's title, type and group as stored; keys first met
    // in the merge take them trimmed.
    std::map<WorkKey, WorkRow> laidOut;
    for (const AnalyticGroup& g : groups) {
        const Amounts add = g.sums.amounts();
        const journal::ChartAccount& c = *g.account;
        const QString uniorcam = g.uniorcam.value_or(QString()).trimmed();
        const QString balco = g.balco.trimmed();
        const QString isf = g.isf.value_or(QString()).trimmed();
        QString rv = g.rv.trimmed();
        QString crv = g.crv.trimmed();
        if (g.currentLines > 0)
            laidOut.try_emplace(WorkKey{uniorcam, balco, rv, crv, g.fr.trimmed(), g.cfr.trimmed(), isf},
                                WorkRow{c.titco, c.tipo, c.grupo, Amounts{}});
        const bool keepsPair = (rv != u"0" || crv != u"0")
                               && (!add[AntDev].isZero() || !add[AntCred].isZero());
        if (!keepsPair) {
            rv = QStringLiteral("0");
            crv = QStringLiteral("0");
        }
        const WorkKey key = {uniorcam, balco, rv, crv, g.fr.trimmed(), g.cfr.trimmed(), isf};
        auto it = rows.find(key);
        if (it == rows.end())
            it = rows.emplace(key, WorkRow{c.titco.trimmed(), c.tipo.trimmed(), c.grupo.trimmed(), Amounts{}})
                     .first;
        merge(it->second, add);
    }

    file.beginRows(qint64(rows.size()));
    for (const auto& [key, row] : rows) {
        if (allZero(row.amounts)) {
            file.skipRow();
            continue;
        }
        const auto stored = laidOut.find(key);
        const WorkRow& chart = stored == laidOut.end() ? row : stored->second;
        writeLine(file, key[1], key[0], row.amounts, chart.titco, chart.tipo, chart.grupo, key[6],
                  {key[2], key[3], key[4], key[5]});
    }
}

} // namespace

void BAL_VER::writeDetails(PadFile& file, RunContext& ctx)
{
    db::Transaction& tr = ctx.snapshot();
    const BudgetUnits units(ctx, tr);
    units.reportJournalEntities(file, ctx, tr);
    std::optional<balance::Carry::Taken> carried;
    if (m_carry && !ctx.isMgsPass()) {
        finishSharedAhead(ctx, *m_carry);
        if (!m_carry->read())
            readShared(tr, ctx, *m_carry, units.runUnits());
        carried = m_carry->take(highestKind(), ctx.prep.DtFim);
    }
    std::shared_ptr<const journal::Chart> chart;
    JournalSums sums;
    if (carried) {
        chart = std::move(carried->chart);
        sums = std::move(carried->sums);
    } else {
        chart = std::make_shared<const journal::Chart>(journal::readChart(tr));
        std::map<int, balance::Accumulator> own;
        own.try_emplace(highestKind(), ctx, highestKind(), *chart, units.runUnits());
        readJournal(tr, ctx, own);
        sums = own.begin()->second.take();
    }

    // The file counts as data exported and as written whatever it holds.
    file.beginRows();
    writeSynthetic(file, tr, *chart, sums.byAccount);
    ctx.view().setStatusLabel(kAnalyticCaption);
    ctx.view().processEvents();
    writeAnalytic(file, sums.groups);
}

void BAL_VER::readSharedAhead(RunContext& ctx, balance::Carry& carry, db::Transaction& twin)
{
    db::Transaction& tr = ctx.snapshot();
    const BudgetUnits units(ctx, tr);
    auto shared = std::make_unique<SharedRead>();
    if (!shared->prepare(tr, ctx, carry, units.runUnits(), ctx.prep.CaminhoTXT + u'/'))
        return;
    carry.keepAhead(std::make_unique<SharedReadAhead>(std::move(shared), ctx, twin));
}

void BAL_VER::finishSharedAhead(RunContext& ctx, balance::Carry& carry)
{
    const std::unique_ptr<balance::AheadRead> ahead = carry.takeAhead();
    if (!ahead)
        return;
    ahead->finish(carry, [&] {
        ctx.view().processEvents();
        if (ctx.view().cancelRequested() || platform::SinalTerminoRecebido() != 0)
            throw exportrun::RunCancelled();
    });
}

} // namespace volda::siapc
