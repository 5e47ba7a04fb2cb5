#pragma once

#include "siapc/frame/PadWriter.h"

namespace volda::siapc {

// "CTA_OPER.txt": the PAD header and trailer only, no detail line. The file
// is complete as it stands, so it is reported as written; having no rows,
// it does not make the run one with data exported.
class CTA_OPER : public PadWriter {
public:
    QString fileName() const override { return QStringLiteral("CTA_OPER.txt"); }
    QString caption() const override { return QStringLiteral("3.2. OPERAÇÕES "); }

protected:
    void writeDetails(PadFile& file, RunContext& ctx) override;
};

} // namespace volda::siapc
