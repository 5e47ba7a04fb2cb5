#pragma once

#include "siapc/writers/RegisterWriter.h"

namespace volda::siapc {

// "PROGRAMA.TXT": the programs, own register rows first, then the suite's.
class PROGRAMA : public RegisterWriter {
public:
    QString fileName() const override { return QStringLiteral("PROGRAMA.TXT"); }
    QString caption() const override { return QStringLiteral("2.5. PROGRAMA"); }
    const PadLayout& layout() const override;

protected:
    OwnRegister ownRegister() const override;
    QString suiteQuery(RunContext& ctx, db::Transaction& tr) override;
    std::vector<RegisterField> suiteFields() const override;
};

const PadLayout& PROGRAMA_layout();

} // namespace volda::siapc
