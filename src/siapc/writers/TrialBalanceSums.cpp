/*
 * Sums journal lines into trial balance figures, per account and per analytic group, in a single
 * pass. A reader asks selects() about a row, fills a JournalLine through readLine() and hands it
 * to add(); take() then moves the sums out and leaves the accumulator empty. Carry holds such
 * results, one per highest kind, until they are taken for the same period end.
 */
#include "siapc/writers/TrialBalanceSums.h"

#include <algorithm>

#include "platform/db/Statement.h"
#include "siapc/run/RunContext.h"

namespace volda::siapc::balance {

void Sums::add(const Sums& o)
{
    openD += o.openD; openC += o.openC;
    movD += o.movD; movC += o.movC;
    curD += o.curD; curC += o.curC;
}

Amounts Sums::amounts() const
{
    Amounts a;
    // The net goes to the larger side: openD 100 and openC 30 give AntDev 70. Equal sides give a
    // zero on the credit side.
    if (openD > openC) a[AntDev] = openD - openC; else a[AntCred] = openC - openD;
    a[Debito] = movD;
    a[Credito] = movC;
    if (curD > curC) a[AtualDev] = curD - curC; else a[AtualCred] = curC - curD;
    return a;
}

void readLine(JournalLine& line, const db::Statement& st, journal::TextReader& textOf, const LineColumns& c)
{
    // Entity, account and kind are read without a null test, so selects() has to accept the row
    // first: it refuses a null kind. Null amounts stay null here and count as zero in add().
    line.ug = st.int64(c.ug);
    line.balco = *textOf(c.balco);
    line.kind = st.int64(c.kind);
    line.date = st.date(c.date);
    line.debit = st.isNull(c.debit) ? std::nullopt : std::optional(st.decimal(c.debit));
    line.credit = st.isNull(c.credit) ? std::nullopt : std::optional(st.decimal(c.credit));
    line.isf = textOf(c.isf);
    line.foninduso = textOf(c.foninduso);
    line.fonro = textOf(c.fonro);
    line.foncodigo = textOf(c.foncodigo);
}

// Only analytic accounts are indexed, so add() makes no group for other codes. The index points
// into the chart, as do the groups later, so the chart must outlive both.
Accumulator::Accumulator(const RunContext& ctx, int highest, const journal::Chart& chart,
                         const journal::EntityUnits& units)
    : m_highest(highest), m_periodEnd(ctx.prep.DtFim), m_firstDay(ctx.prep.ANO.trimmed().toInt(), 1, 1), m_units(units)
{
    // Texts come as their stored bytes and are decoded only for a new group:
    // the per-line work is on bytes whatever the journal's size.
    for (const auto& [code, c] : chart)
        if (c.analytic())
            m_accounts.emplace(journal::toBytes(code), Account{&c, journal::toBytes(c.isf)});
    for (const auto& [ug, unit] : units)
        m_unitBytes.emplace(ug, journal::toBytes(unit));
}

bool Accumulator::selects(std::optional<std::int64_t> kind, const QDate& date) const
{
    // As "IE <= 1 OR (IE <= highest AND DATAE <= end)": a line without a
    // kind is in neither selection.
    return kind && (*kind <= 1 || (*kind <= m_highest && date <= m_periodEnd));
}

void Accumulator::add(const JournalLine& line)
{
    const std::int64_t kind = line.kind;
    const QDate& date = line.date;
    // One line can count in several pairs. With highest 12, kind 1 within the period is opening
    // and current, but after the period end opening only; kind 5 dated before 1 January of the
    // year is current but no movement.
    const bool opening = kind <= 1;
    const bool current = kind <= m_highest && date <= m_periodEnd;
    const bool movement = kind > 1 && current && date >= m_firstDay;
    const Decimal debit = line.debit.value_or(Decimal());
    const Decimal credit = line.credit.value_or(Decimal());
    Sums row;
    if (opening) { row.openD = debit; row.openC = credit; }
    if (movement) { row.movD = debit; row.movC = credit; }
    if (current) { row.curD = debit; row.curC = credit; }

    const std::string_view balco = line.balco;
    const std::string_view code = journal::withoutTrailingBlanks(balco);
    // The chart's account is looked up once per code, when first seen.
    auto seen = m_byAccount.find(code);
    if (seen == m_byAccount.end()) {
        const auto account = m_accounts.find(code);
        seen = m_byAccount.emplace(std::string(code), Seen{Sums(), account == m_accounts.end() ? nullptr : &account->second})
                   .first;
    }
    // Done before the unit and account checks below, so a line of an unknown unit or a
    // non-analytic account still counts in its account's sums.
    seen->second.sums.add(row);

    // A run's lines mostly share one unit: the last one found is kept.
    if (!m_lastUnit || m_lastUnit->first != line.ug) {
        const auto unit = m_unitBytes.find(line.ug);
        m_lastUnit = unit == m_unitBytes.end() ? nullptr : &*unit;
    }
    const auto* unit = m_lastUnit;
    const Account* account = seen->second.account;
    if (!unit || !account)
        return;
    const journal::ChartAccount& c = *account->chart;
    const journal::Bytes lineIsf = line.isf;
    // The line's own indicator wins over the chart's, which only fills in for a null.
    const journal::Bytes isf = lineIsf ? lineIsf : journal::viewOf(account->isf);
    const std::string_view fonro = line.fonro.value_or("0");
    std::string_view rv = "0", crv = "0", fr = "0000", cfr = "0";
    if (journal::carriesLinkedResource(balco)) {
        rv = line.foninduso.value_or("0");
        const std::string_view f = journal::withoutTrailingBlanks(fonro);
        // Trailing blanks are ignored for the test only: "1001 " gives "0", while any other value
        // passes on with its blanks.
        crv = (f == "1001" || f == "1002" || f == "1070") ? "0" : fonro;
    }
    if (journal::carriesSource(balco, lineIsf, journal::viewOf(account->isf))) {
        fr = line.foncodigo.value_or("0000");
        cfr = fonro;
    }

    // The key takes the account without trailing blanks, so codes that differ only in those share
    // a group, which shows the text of its first line.
    m_key.clear();
    journal::appendKey(m_key, journal::viewOf(unit->second));
    journal::appendKey(m_key, code);
    journal::appendKey(m_key, isf);
    for (const std::string_view t : {rv, crv, fr, cfr})
        journal::appendKey(m_key, t);
    auto it = m_groupIndex.find(m_key);
    if (it == m_groupIndex.end()) {
        AnalyticGroup g;
        g.uniorcam = m_units.find(unit->first)->second;
        g.balco = journal::fromBytes(balco);
        g.account = &c;
        g.isf = lineIsf ? std::optional(journal::fromBytes(*lineIsf)) : c.isf;
        g.rv = journal::fromBytes(rv);
        g.crv = journal::fromBytes(crv);
        g.fr = journal::fromBytes(fr);
        g.cfr = journal::fromBytes(cfr);
        // The index keeps positions, not pointers, because m_groups may move its elements as it
        // grows. The size is read before the push, so it is the new group's position.
        it = m_groupIndex.emplace(m_key, m_groups.size()).first;
        m_groups.push_back(std::move(g));
    }
    AnalyticGroup& group = m_groups[it->second];
    group.sums.add(row);
    // Stays zero for a group fed only by opening lines dated after the period end.
    if (current)
        ++group.currentLines;
}

JournalSums Accumulator::take()
{
    JournalSums out;
    for (auto& [code, seen] : m_byAccount)
        out.byAccount.emplace(journal::fromBytes(code), seen.sums);
    // The index holds positions in m_groups, so the two are emptied together; a stale position
    // would send a later add() to a group that is gone.
    m_byAccount.clear();
    m_groupIndex.clear();
    out.groups = std::move(m_groups);
    m_groups.clear();

    // The order the analytic merge reads them in: unit (none first), account,
    // indicator (none first), linked-resource pair, resource-source pair.
    std::sort(out.groups.begin(), out.groups.end(), [](const AnalyticGroup& a, const AnalyticGroup& b) {
        if (int c = journal::compareNullable(a.uniorcam, b.uniorcam)) return c < 0;
        if (int c = journal::compareText(a.balco, b.balco)) return c < 0;
        if (int c = journal::compareNullable(a.isf, b.isf)) return c < 0;
        if (int c = journal::compareText(a.rv, b.rv)) return c < 0;
        if (int c = journal::compareText(a.crv, b.crv)) return c < 0;
        if (int c = journal::compareText(a.fr, b.fr)) return c < 0;
        return journal::compareText(a.cfr, b.cfr) < 0;
    });
    return out;
}

Carry::Carry(std::vector<int> highestKinds, bool tceLines)
    : m_wanted(std::move(highestKinds)), m_wantsTceLines(tceLines)
{
}

Carry::~Carry() = default;

void Carry::store(const QDate& periodEnd, std::shared_ptr<const journal::Chart> chart,
                  std::map<int, JournalSums> sums)
{
    m_read = true;
    m_periodEnd = periodEnd;
    m_chart = std::move(chart);
    m_sums = std::move(sums);
}

// Each result can be taken once: a second call for the same kind finds nothing. A different period
// end also gives nothing, but leaves the stored sums in place.
std::optional<Carry::Taken> Carry::take(int highest, const QDate& periodEnd)
{
    const auto it = m_sums.find(highest);
    if (it == m_sums.end() || periodEnd != m_periodEnd)
        return std::nullopt;
    // The chart goes along with the sums because their groups point to its accounts; the caller's
    // share keeps it alive after the last take drops this one.
    Taken taken{m_chart, std::move(it->second)};
    m_sums.erase(it);
    if (m_sums.empty())
        m_chart.reset();
    return taken;
}

} // namespace volda::siapc::balance
