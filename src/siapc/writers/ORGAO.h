#pragma once

#include "siapc/writers/RegisterWriter.h"

namespace volda::siapc {

// "ORGAO.TXT": the budget organs, own register rows first, then the suite's
// organs below power 90 (for an executive entity only organs with a unit
// that is not legislative). Names are trimmed.
class ORGAO : public RegisterWriter {
public:
    QString fileName() const override { return QStringLiteral("ORGAO.TXT"); }
    QString caption() const override { return QStringLiteral("2.1. ORGÃO "); }
    const PadLayout& layout() const override;

protected:
    OwnRegister ownRegister() const override;
    QString suiteQuery(RunContext& ctx, db::Transaction& tr) override;
    std::vector<PadValue> ownRecord(const db::Statement& row, const RunContext& ctx) const override;
    std::vector<PadValue> suiteRecord(const db::Statement& row, const RunContext& ctx) const override;
};

const PadLayout& ORGAO_layout();

} // namespace volda::siapc
