#pragma once

#include "siapc/frame/PadLayout.h"
#include "siapc/frame/PadWriter.h"

namespace volda::siapc_previous {

// "BREC_ANT.TXT": last period's revenue balance. From the owner's rows of
// VOLDA_BREC_ANT when the run takes previous-year data from the imported
// tables, else converted line by line from last December's BAL_REC.TXT.
// A missing or unreadable BAL_REC.TXT, a database error of the table source
// and a source line too short for its fields end the run with RunError.
class BREC_ANT : public siapc::PadWriter {
public:
    QString fileName() const override { return QStringLiteral("BREC_ANT.TXT"); }
    QString caption() const override
    {
        return QStringLiteral("4.1. BALANCETE DA RECEITA - PERÍODO ANTERIOR ");
    }

protected:
    void writeDetails(siapc::PadFile& file, siapc::RunContext& ctx) override;

private:
    void GERA_BREC_ANT_TABELA(siapc::PadFile& file, siapc::RunContext& ctx);
    void GERA_BREC_ANT_ARQUIVO(siapc::PadFile& file, siapc::RunContext& ctx);
};

// The record (242 characters) as each source fills it: stored amounts are
// encoded, amounts and classification read from last year's line are
// carried over as they stand.
const siapc::PadLayout& BREC_ANT_tableLayout();
const siapc::PadLayout& BREC_ANT_fileLayout();

} // namespace volda::siapc_previous
