#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QDate>
#include <QString>

#include "platform/db/Decimal.h"
#include "siapc/frame/PadFile.h"
#include "siapc/writers/JournalScan.h"

namespace volda::db {
class Statement;
}

namespace volda::siapc {

class RunContext;

// The sums the trial balances (BAL_VER, BVER_ENC) take from the journal,
// gathered one line at a time so that any read of the journal can feed them.
namespace balance {

// The six amounts of a line, in file order.
enum Amount { AntDev, AntCred, Debito, Credito, AtualDev, AtualCred, kAmounts };
using Amounts = std::array<Decimal, kAmounts>;

// Debit and credit sums of the three entry selections: opening (kind 1 and
// below, any date), movement (kinds 2..highest from 1 January to the period
// end) and current (kinds up to the highest, up to the period end).
struct Sums {
    Decimal openD, openC, movD, movC, curD, curC;

    void add(const Sums& o);
    // The balance of each pair on one side: debit when debits exceed
    // credits, credit otherwise (0.00 on both sides when equal).
    Amounts amounts() const;
};

// The lines of one analytic key (unit, account, indicator, linked-resource
// pair, resource-source pair), as the database would group them.
struct AnalyticGroup {
    std::optional<QString> uniorcam;
    QString balco;   // as stored in the first line met
    const journal::ChartAccount* account = nullptr;
    std::optional<QString> isf;
    QString rv, crv, fr, cfr;
    Sums sums;
    std::int64_t currentLines = 0;
};

// Summed once per account (for the synthetic lines) and once per analytic
// key; both are bounded by the chart, not by the journal.
struct JournalSums {
    std::unordered_map<QString, Sums> byAccount;   // code without trailing blanks
    std::vector<AnalyticGroup> groups;             // in the order the analytic merge reads them
};

// One journal line as the trial balance reads it: texts as stored bytes.
struct JournalLine {
    std::int64_t ug = 0;
    std::string_view balco;
    std::int64_t kind = 0;
    QDate date;
    std::optional<Decimal> debit, credit;
    journal::Bytes isf, foninduso, fonro, foncodigo;
};

// Where a query of the journal has the columns of a line.
struct LineColumns {
    int ug, balco, kind, date, debit, credit, isf, foninduso, fonro, foncodigo;
};
// The line of the statement's current row (its kind not null); texts valid
// until the next row.
void readLine(JournalLine& line, const db::Statement& st, journal::TextReader& textOf, const LineColumns& c);

// The sums of one trial balance (its highest entry kind), line by line. The
// chart outlives it and the sums it gives.
class Accumulator {
public:
    Accumulator(const RunContext& ctx, int highest, const journal::Chart& chart,
                const journal::EntityUnits& units);
    // It points into its own maps.
    Accumulator(const Accumulator&) = delete;
    Accumulator& operator=(const Accumulator&) = delete;

    // Whether the trial balance counts a line of this kind (null when the
    // line has none) and date: the opening entries, and those up to the
    // highest kind and the period end.
    bool selects(std::optional<std::int64_t> kind, const QDate& date) const;
    // Adds a line it selects.
    void add(const JournalLine& line);
    // The sums, the groups in the analytic merge's order.
    JournalSums take();

private:
    struct Account {
        const journal::ChartAccount* chart;
        std::optional<std::string> isf;
    };

    int m_highest;
    QDate m_periodEnd, m_firstDay;
    journal::EntityUnits m_units;
    // A code's sums and its analytic account of the chart (null for none).
    struct Seen {
        Sums sums;
        const Account* account;
    };

    journal::BytesMap<Account> m_accounts;
    std::unordered_map<std::int64_t, std::optional<std::string>> m_unitBytes;
    const std::pair<const std::int64_t, std::optional<std::string>>* m_lastUnit = nullptr;
    journal::BytesMap<Seen> m_byAccount;
    journal::BytesMap<std::size_t> m_groupIndex;
    std::vector<AnalyticGroup> m_groups;
    std::string m_key;
};

// What the first trial balance of a run's normal pass keeps for the files
// written after it, so that the journal is read once for them: the sums of
// every trial balance the run writes, and TCE_4111's lines when the run
// writes it too (that read then takes the file's order). Like every carry it
// is a shortcut: a file that finds nothing for it reads the journal itself.
class Carry;

// The shared read made on a thread of its own while the run writes its
// other files (BAL_VER::readSharedAhead).
class AheadRead {
public:
    // Stops the read where it has not ended, and waits for its thread.
    virtual ~AheadRead() = default;
    // Waits for the read's end, calling `poll` every 50 ms meanwhile (it
    // throws to stop waiting); then stores what was read into `carry`, or
    // throws what the read threw.
    virtual void finish(Carry& carry, const std::function<void()>& poll) = 0;
};

class Carry {
public:
    // The highest kinds of the trial balances the run writes; `tceLines`
    // when it writes TCE_4111 after them.
    Carry(std::vector<int> highestKinds, bool tceLines);
    ~Carry();

    const std::vector<int>& wanted() const { return m_wanted; }
    // Whether the shared read was made.
    bool read() const { return m_read; }
    // Whether the shared read makes TCE_4111's lines.
    bool wantsTceLines() const { return m_wantsTceLines; }
    // TCE_4111's lines, once the shared read began them: the body of that
    // file, complete only when the read wrote every one.
    PadFileBody* tceLines() const { return m_tceLines.get(); }
    void keepTceLines(std::unique_ptr<PadFileBody> lines) { m_tceLines = std::move(lines); }
    void releaseTceLines() { m_tceLines.reset(); }

    // The shared read, started ahead: the first trial balance finishes it
    // in place of reading.
    void keepAhead(std::unique_ptr<AheadRead> ahead) { m_ahead = std::move(ahead); }
    std::unique_ptr<AheadRead> takeAhead() { return std::move(m_ahead); }
    // A read started ahead stopped (the run ends before its trial balance).
    void dropAhead() noexcept { m_ahead.reset(); }

    // Sums gathered over the whole journal, by highest kind.
    void store(const QDate& periodEnd, std::shared_ptr<const journal::Chart> chart,
               std::map<int, JournalSums> sums);

    struct Taken {
        std::shared_ptr<const journal::Chart> chart;
        JournalSums sums;
    };
    // The sums of a highest kind for that period end, handed over once.
    std::optional<Taken> take(int highest, const QDate& periodEnd);

private:
    std::vector<int> m_wanted;
    bool m_wantsTceLines;
    std::unique_ptr<PadFileBody> m_tceLines;
    // Declared after the body its read writes into: it goes first.
    std::unique_ptr<AheadRead> m_ahead;
    bool m_read = false;
    QDate m_periodEnd;
    std::shared_ptr<const journal::Chart> m_chart;
    std::map<int, JournalSums> m_sums;
};

} // namespace balance
} // namespace volda::siapc
