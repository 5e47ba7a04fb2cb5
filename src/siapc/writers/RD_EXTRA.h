#pragma once

#include "siapc/frame/PadLayout.h"
#include "siapc/frame/PadWriter.h"

namespace volda::siapc {

// "RD_EXTRA.txt": per extra-budgetary account (codes beginning 1138 or
// 2188) and budget unit, the total debited and the total credited from
// 1 January to the period end, each as its own line ("D" / "R") when above
// zero, with the account's two-digit kind.
class RD_EXTRA : public PadWriter {
public:
    QString fileName() const override { return QStringLiteral("RD_EXTRA.txt"); }
    QString caption() const override { return QStringLiteral("1.9. INGRESSOS E DISPÊNDIOS EXTRA-ORÇAMENTÁRIOS"); }

protected:
    void writeDetails(PadFile& file, RunContext& ctx) override;
};

const PadLayout& RD_EXTRA_layout();

} // namespace volda::siapc
