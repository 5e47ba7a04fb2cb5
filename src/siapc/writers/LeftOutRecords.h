#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include "platform/db/Decimal.h"

namespace volda::db {
class Transaction;
}

namespace volda::siapc {

class PadFile;
class RunContext;

namespace expenditure {

// The commitments, liquidations and payments of the run whose references
// are broken in a way the files cannot show (a commitment dated after the
// period end or after its own liquidation, a zero amount with movements
// hanging on it, a blank or unregistered unit, a payment that names no
// liquidation or one outside the set, a payment from an account the court
// cannot read, a record without its number): read once from the run's
// snapshot, by one table of rules, so that EMPENHO, LIQUIDAC, PAGAMENT and
// BAL_DESP, in both passes, leave out the same records with all that hangs
// on them, and each of them logs every record it leaves out.
class LeftOutRecords {
public:
    // What a file shows: which records it names, and so which errors it logs.
    enum class File { Commitments, Liquidations, Payments, Balance };

    LeftOutRecords(db::Transaction& tr, const RunContext& ctx);

    // The commitment (PKEMP) is left out, with its liquidations and payments.
    bool commitment(std::int64_t pkemp) const { return m_commitments.contains(pkemp); }
    // The liquidation is left out, with its payments (or its commitment is).
    bool liquidation(std::int64_t pkemp, std::int64_t numsub) const
    {
        return commitment(pkemp) || m_liquidations.contains({pkemp, numsub});
    }
    // The payment share (RATEIO_PAGAMENTO by its RDB$DB_KEY) is left out.
    bool payment(QByteArrayView dbKey) const
    {
        return m_payments.contains(std::string(dbKey.data(), std::size_t(dbKey.size())));
    }

    // What the balance's sums of a commitment that stays hold of liquidations
    // and payments the files leave out (dated in the exercise up to the
    // period end): the balance takes them off.
    struct Uncounted {
        Decimal liquidated, paid;
    };
    const Uncounted* uncounted(std::int64_t pkemp) const
    {
        const auto it = m_uncounted.find(pkemp);
        return it == m_uncounted.end() ? nullptr : &it->second;
    }

    bool empty() const { return m_reasons.empty(); }

    // An allocation (DESDIS FICHA) the balance leaves out with its credits (a
    // rule on allocations holds for it, or cannot say it does not): the log's
    // code and field, the sentence that says why and the fix; null for one
    // that stays.
    struct Allocation {
        const char* seq;
        const char* field;
        QString sentence;
        const char* fix;
    };
    const Allocation* allocation(std::int64_t ficha) const
    {
        const auto it = m_allocations.find(ficha);
        return it == m_allocations.end() ? nullptr : &it->second;
    }

    // The same as a condition for a query that groups the liquidations
    // itself (" AND NOT ..."), over the commitment P, its allocation B and
    // the liquidation under `liquidation` (with PKEMP and NUMSUB); binds :FIM.
    static QString liquidationsLeftOut(const QString& liquidation);
    // The allocations (DESDIS under B) whose unit the registers do not list,
    // as a condition that leaves them out of the balance (" AND NOT ...").
    static QString allocationsLeftOut();

    // Every record the file would have named or counted: an error of its
    // record in `file`, which is marked.
    void report(RunContext& ctx, PadFile& file, File kind) const;

    // One reason a record is left out, as the log shows it.
    struct Reason {
        int level;            // 0 commitment, 1 liquidation, 2 payment, 3 the balance's allocation
        bool ordinary;        // of an ordinary allocation: the balance counts it
        const char* seq;
        const char* field;
        QString id, sentence;
        const char* fix;
    };

private:
    void readCommitments(db::Transaction& tr, const RunContext& ctx);
    void readLiquidations(db::Transaction& tr, const RunContext& ctx);
    void readPayments(db::Transaction& tr, const RunContext& ctx);
    void readAllocations(db::Transaction& tr, const RunContext& ctx);
    void leavePayment(const QByteArrayView& key, std::int64_t pkemp, const QDate& date, const Decimal* amount,
                      const RunContext& ctx);

    std::unordered_set<std::int64_t> m_commitments;
    std::set<std::pair<std::int64_t, std::int64_t>> m_liquidations;
    std::unordered_set<std::string> m_payments;
    std::map<std::int64_t, Uncounted> m_uncounted;
    std::vector<Reason> m_reasons;
    std::map<std::int64_t, Allocation> m_allocations;
};

// The run's one LeftOutRecords, read at the first file that asks, from the
// snapshot every file reads.
class LeftOutCache {
public:
    const LeftOutRecords& get(RunContext& ctx);

private:
    std::unique_ptr<LeftOutRecords> m_records;
};

// The writers' way to it: the run's cache when there is one, else a
// reading of their own.
class LeftOutSource {
public:
    explicit LeftOutSource(LeftOutCache* cache) : m_cache(cache) {}
    const LeftOutRecords& get(RunContext& ctx);

private:
    LeftOutCache* m_cache;
    LeftOutCache m_own;
};

} // namespace expenditure
} // namespace volda::siapc
