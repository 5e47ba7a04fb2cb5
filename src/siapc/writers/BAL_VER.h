#pragma once

#include "siapc/frame/PadLayout.h"
#include "siapc/frame/PadWriter.h"

namespace volda::db {
class Transaction;
}

namespace volda::siapc {

namespace balance {
class Carry;
}

// The trial balance of the run's entities: every synthetic account of the
// chart (levels 1 to 10) with the sums of the entries below it, then one line
// per analytic key (unit, account, linked-resource pair, resource-source
// pair, financial-surplus indicator) that has a nonzero amount.
//
// Two variants share everything but the file name and the highest entry
// kind counted in the movement and the current balance:
//   Period  "BAL_VER.txt",  kinds up to 30;
//   Closing "BVER_ENC.txt", kinds up to 34 (closing entries included).
// The file is always reported as written, also without any line.
class BAL_VER : public PadWriter {
public:
    enum class Variant { Period, Closing };

    // With a carry, the sums TCE_4111 gathered for this variant, when it
    // has them, stand for the file's own read of the journal.
    explicit BAL_VER(Variant variant = Variant::Period, balance::Carry* carry = nullptr)
        : m_variant(variant), m_carry(carry)
    {
    }

    QString fileName() const override;
    QString caption() const override;
    // Highest entry kind of the movement and current balance (30 or 34).
    int highestKind() const { return highestKind(m_variant); }
    static int highestKind(Variant variant) { return variant == Variant::Closing ? 34 : 30; }

    // Starts the read of the journal that the first trial balance of the
    // normal pass makes for the trial balances and TCE_4111, on a thread of
    // its own, in `twin`: a snapshot of another attachment that sees the
    // journal as the run's snapshot does. The run writes its other files
    // meanwhile; the first of those files to need the read waits for it.
    static void readSharedAhead(RunContext& ctx, balance::Carry& carry, db::Transaction& twin);
    // Waits for a read started ahead, when there is one, and keeps what it
    // read in `carry`; a cancel or a termination signal stops the wait.
    static void finishSharedAhead(RunContext& ctx, balance::Carry& carry);

protected:
    void writeDetails(PadFile& file, RunContext& ctx) override;

private:
    Variant m_variant;
    balance::Carry* m_carry;
};

const PadLayout& BAL_VER_layout();

// NIVEL_CONTA: level "1".."8" of a 13-character account code from its first
// run of trailing zeros, "9" otherwise (and for any shorter code).
QString NIVEL_CONTA(const QString& conta);

} // namespace volda::siapc
