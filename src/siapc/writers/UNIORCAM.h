#pragma once

#include "siapc/writers/RegisterWriter.h"

namespace volda::siapc {

// "UNIORCAM.TXT": the budget units, own register rows first, then the
// suite's units below power 90, each with the CNPJ of the run's entity row.
// An executive entity row leaves out the legislative units, a legislative
// one keeps only those.
class UNIORCAM : public RegisterWriter {
public:
    QString fileName() const override { return QStringLiteral("UNIORCAM.TXT"); }
    QString caption() const override { return QStringLiteral("2.2. UNIDADE ORÇAMENTÁRIA"); }
    const PadLayout& layout() const override;

protected:
    OwnRegister ownRegister() const override;
    QString suiteQuery(RunContext& ctx, db::Transaction& tr) override;
    std::vector<PadValue> suiteRecord(const db::Statement& row, const RunContext& ctx) const override;
    // A unit whose identifier is not one of the court's ("01" to "12") is
    // an error of its record, never written as "00".
    bool accepts(const std::vector<PadValue>& values, PadFile& file, RunContext& ctx) const override;

private:
    QString m_cgc;   // of the run's entity row; empty when there is none
};

const PadLayout& UNIORCAM_layout();

} // namespace volda::siapc
