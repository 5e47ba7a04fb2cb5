#pragma once

#include <memory>

#include "siapc/run/LineSpool.h"
#include "siapc/writers/TrialBalanceSums.h"

namespace volda::siapc {

// What one file of a run leaves for a later one, so that a query both need
// is read once. Made when the run starts and gone when it ends; empty
// unless the run writes both.
struct PassCarry {
    // EMPENHO's MGS lines, when the run writes EMPENHO in both passes.
    std::unique_ptr<LineSpool> empenhoMgs;
    // The trial balances' sums, when the run writes TCE_4111 and BAL_VER or
    // BVER_ENC in its normal pass: the journal is read once for them.
    std::unique_ptr<balance::Carry> trialBalances;
};

} // namespace volda::siapc
