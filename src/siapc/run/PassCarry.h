#pragma once

#include <memory>

#include "siapc/run/LineSpool.h"
#include "siapc/writers/LeftOutRecords.h"
#include "siapc/writers/TrialBalanceSums.h"

namespace volda::siapc {

// What one file of a run leaves for a later one, so that a query both need
// is read once. Made when the run starts and gone when it ends; empty
// unless the run writes both.
struct PassCarry {
    // EMPENHO's MGS lines, when the run writes EMPENHO in both passes.
    std::unique_ptr<LineSpool> empenhoMgs;
    // PAGAMENT's lines, when the run writes PAGAMENT in both passes.
    std::unique_ptr<LineSpool> pagamentMgs;
    // What the first trial balance of the normal pass reads for BAL_VER,
    // BVER_ENC and TCE_4111, when the run writes a trial balance: the
    // journal is read once for them.
    std::unique_ptr<balance::Carry> trialBalances;
    // The records the expenditure files leave out together, read at the
    // first of them.
    expenditure::LeftOutCache leftOut;
};

} // namespace volda::siapc
