#pragma once

#include "siapc/frame/PadLayout.h"
#include "siapc/frame/PadWriter.h"

namespace volda::siapc {

// "BAL_REC.txt": the revenue trial balance from 1 January to the period end.
// One line per revenue account of the chart, at every level, that carries a
// figure of the run's entities (initial budget, realized, updated budget,
// or a receipt, forecast or alteration at all), then the deduction accounts
// under the root "90000.00.0.0.00.00.00.00", whose codes carry a leading
// "9". In the MGS pass the linked-resource columns are filled.
class BAL_REC : public PadWriter {
public:
    QString fileName() const override { return QStringLiteral("BAL_REC.txt"); }
    QString caption() const override { return QStringLiteral("1.4. BALANCETE DA RECEITA "); }

protected:
    void writeDetails(PadFile& file, RunContext& ctx) override;
};

const PadLayout& BAL_REC_layout();

} // namespace volda::siapc
