#pragma once

#include <memory>

#include "siapc/run/PreviousYearServices.h"
#include "siapc_previous/bvmovant/BaseAnoAnterior.h"

namespace volda::db {
class Transaction;
}

namespace volda::siapc_previous {

class PreviousYearSet;

// The previous-year services: the five previous-period writers, the counts
// of the owner's imported rows, the import of last year's file set and of
// the register files, and the emptying of the owner's previous-year tables.
// Everything works on the RunContext it is given (owner, CNPJ, the screen's
// parameters and the previous-year folder in ctx.params.previousYearFolder);
// confirmations and messages go through ctx.dialogs(). The municipality
// lists come with the run's settings; last exercise's database, which the
// movement file of a run reads, is `baseAnterior` (none: that file stops the
// run saying the database was not found).
class PreviousYearData : public siapc::PreviousYearServices {
public:
    explicit PreviousYearData(std::unique_ptr<BaseAnoAnterior> baseAnterior = nullptr);

    std::unique_ptr<siapc::PadWriter> writerFor(siapc::PadItem item) override;

    siapc::PreviousYearCounts GetQtdeRegistrosAnt(siapc::RunContext& ctx) override;
    bool HabilitaArqAuxCadAnt(siapc::RunContext& ctx) override;
    bool HabilitaArqAuxMovAnt(siapc::RunContext& ctx) override;
    siapc::ArquivosAnoAnterior ConfereArquivosAnoAnterior(siapc::RunContext& ctx) override;

    siapc::StepResult CarregaArquivosAuxiliares(siapc::RunContext& ctx) override;
    siapc::StepResult CarregaArquivosANT(siapc::RunContext& ctx) override;
    siapc::StepResult ExcluiArquivosANT(siapc::RunContext& ctx) override;

    // Last year's commitments into VOLDA_BRUB_ANT for the owner, stored all
    // or nothing. ctx.prep.CaminhoTXTAnt is the folder without final separator.
    siapc::StepResult BRUB_ANT_IMPORTAR(siapc::RunContext& ctx);
    // The same from `conjunto`, within `tr`, which it never commits.
    static siapc::StepResult importaEmpenhos(siapc::RunContext& ctx, db::Transaction& tr,
                                             const PreviousYearSet& conjunto);

private:
    std::unique_ptr<BaseAnoAnterior> m_baseAnterior;
};

} // namespace volda::siapc_previous
