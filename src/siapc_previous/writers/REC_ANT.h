#pragma once

#include "siapc/frame/PadLayout.h"
#include "siapc/frame/PadWriter.h"

namespace volda::siapc_previous {

// "REC_ANT.txt": last period's realised revenue month by month. From the
// owner's rows of VOLDA_REC_ANT when the run takes previous-year data from
// the imported tables, else converted line by line from last December's
// RECEITA.TXT (whose lines carry all twelve months). Failures as BREC_ANT.
class REC_ANT : public siapc::PadWriter {
public:
    QString fileName() const override { return QStringLiteral("REC_ANT.txt"); }
    QString caption() const override { return QStringLiteral("4.2. RECEITA - PERÍODO ANTERIOR "); }

protected:
    void writeDetails(siapc::PadFile& file, siapc::RunContext& ctx) override;

private:
    void GERA_REC_ANT_TABELA(siapc::PadFile& file, siapc::RunContext& ctx);
    void GERA_REC_ANT_ARQUIVO(siapc::PadFile& file, siapc::RunContext& ctx);
};

// The record (199 characters) as each source fills it.
const siapc::PadLayout& REC_ANT_tableLayout();
const siapc::PadLayout& REC_ANT_fileLayout();

} // namespace volda::siapc_previous
