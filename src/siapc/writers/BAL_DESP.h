#pragma once

#include "siapc/frame/PadLayout.h"
#include "siapc/frame/PadWriter.h"
#include "siapc/writers/LeftOutRecords.h"

namespace volda::siapc {

// "BAL_DESP.txt": one line per budget allocation key of the run's entities
// with the allocation, credits, reductions, committed, liquidated and paid
// amounts and the reallocations from 1 January to the period end. Every
// amount counts only allocations of the run's entities. The execution
// amounts are keyed by the commitment's resource; a key with no allocation
// of that resource gets a line of its own with zero allocation fields, so
// the file sums per key as the commitment, liquidation and payment files.
class BAL_DESP : public PadWriter {
public:
    explicit BAL_DESP(expenditure::LeftOutCache* leftOut = nullptr) : m_leftOut(leftOut) {}

    QString fileName() const override { return QStringLiteral("BAL_DESP.txt"); }
    QString caption() const override { return QStringLiteral("1.6. BALANCETE DA DESPESA "); }

protected:
    void writeDetails(PadFile& file, RunContext& ctx) override;

private:
    expenditure::LeftOutSource m_leftOut;
};

const PadLayout& BAL_DESP_layout();

} // namespace volda::siapc
