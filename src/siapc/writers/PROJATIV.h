#pragma once

#include "siapc/writers/RegisterWriter.h"

namespace volda::siapc {

// "PROJATIV.TXT": projects, activities and special operations, own register
// rows first (with their RPPS identifier), then the suite's, all "02".
class PROJATIV : public RegisterWriter {
public:
    QString fileName() const override { return QStringLiteral("PROJATIV.TXT"); }
    QString caption() const override { return QStringLiteral("2.7. PROJETO ATIVIDADE"); }
    const PadLayout& layout() const override;

protected:
    OwnRegister ownRegister() const override;
    QString suiteQuery(RunContext& ctx, db::Transaction& tr) override;
    std::vector<RegisterField> suiteFields() const override;
};

const PadLayout& PROJATIV_layout();

} // namespace volda::siapc
