#pragma once

#include "siapc/writers/RegisterWriter.h"

namespace volda::siapc {

// "SUBFUNC.TXT": the sub-functions, own register rows first, then the suite's.
class SUBFUNC : public RegisterWriter {
public:
    QString fileName() const override { return QStringLiteral("SUBFUNC.TXT"); }
    QString caption() const override { return QStringLiteral("2.4. SUB FUNÇÃO"); }
    const PadLayout& layout() const override;

protected:
    OwnRegister ownRegister() const override;
    QString suiteQuery(RunContext& ctx, db::Transaction& tr) override;
    std::vector<RegisterField> suiteFields() const override;
};

const PadLayout& SUBFUNC_layout();

} // namespace volda::siapc
