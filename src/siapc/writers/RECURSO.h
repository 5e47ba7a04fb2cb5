#pragma once

#include "siapc/writers/RegisterWriter.h"

namespace volda::siapc {

// "RECURSO.txt": the resource sources in use, from the suite only; a source
// whose code is zero or empty is left out.
class RECURSO : public RegisterWriter {
public:
    QString fileName() const override { return QStringLiteral("RECURSO.txt"); }
    QString caption() const override { return QStringLiteral("2.9. RECURSO "); }
    const PadLayout& layout() const override;

protected:
    QString suiteQuery(RunContext& ctx, db::Transaction& tr) override;
    std::vector<RegisterField> suiteFields() const override;
};

const PadLayout& RECURSO_layout();

} // namespace volda::siapc
