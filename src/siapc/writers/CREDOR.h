#pragma once

#include "siapc/writers/RegisterWriter.h"

namespace volda::siapc {

// "CREDOR.TXT": every supplier that has a commitment, from the suite only.
// Also written in the MGS pass.
class CREDOR : public RegisterWriter {
public:
    QString fileName() const override { return QStringLiteral("CREDOR.TXT"); }
    QString caption() const override { return QStringLiteral("2.10. CREDOR "); }
    const PadLayout& layout() const override;

protected:
    QString suiteQuery(RunContext& ctx, db::Transaction& tr) override;
    std::vector<RegisterField> suiteFields() const override;
};

const PadLayout& CREDOR_layout();

} // namespace volda::siapc
