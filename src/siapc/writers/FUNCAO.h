#pragma once

#include "siapc/writers/RegisterWriter.h"

namespace volda::siapc {

// "FUNCAO.TXT": the functions, own register rows first, then the suite's.
class FUNCAO : public RegisterWriter {
public:
    QString fileName() const override { return QStringLiteral("FUNCAO.TXT"); }
    QString caption() const override { return QStringLiteral("2.3. FUNÇÃO"); }
    const PadLayout& layout() const override;

protected:
    OwnRegister ownRegister() const override;
    QString suiteQuery(RunContext& ctx, db::Transaction& tr) override;
    std::vector<RegisterField> suiteFields() const override;
};

const PadLayout& FUNCAO_layout();

} // namespace volda::siapc
