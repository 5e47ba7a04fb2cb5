#pragma once

#include "siapc/run/PreviousYearServices.h"

namespace volda::siapc {

// The previous-year services as far as this version has them: the counts
// of the imported rows from the VOLDA_ tables. It has no previous-year
// writer and no import, so those items are not available.
class PreviousYearTables : public PreviousYearServices {
public:
    std::unique_ptr<PadWriter> writerFor(PadItem item) override;
    PreviousYearCounts GetQtdeRegistrosAnt(RunContext& ctx) override;
    bool HabilitaArqAuxCadAnt(RunContext& ctx) override;
    bool HabilitaArqAuxMovAnt(RunContext& ctx) override;
    ArquivosAnoAnterior ConfereArquivosAnoAnterior(RunContext& ctx) override;
    StepResult CarregaArquivosAuxiliares(RunContext& ctx) override;
    StepResult CarregaArquivosANT(RunContext& ctx) override;
    StepResult ExcluiArquivosANT(RunContext& ctx) override;
};

} // namespace volda::siapc
