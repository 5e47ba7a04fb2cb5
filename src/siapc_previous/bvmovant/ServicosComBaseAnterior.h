#pragma once

#include <memory>

#include "siapc/run/PreviousYearServices.h"
#include "siapc_previous/bvmovant/BaseAnoAnterior.h"

namespace volda::siapc_previous {

// Previous-year services whose movement file reads last exercise's entries
// from `base`: BVMOVANT comes from here, everything else from `servicos`.
class ServicosComBaseAnterior : public siapc::PreviousYearServices {
public:
    ServicosComBaseAnterior(std::shared_ptr<siapc::PreviousYearServices> servicos,
                            std::unique_ptr<BaseAnoAnterior> base);

    std::unique_ptr<siapc::PadWriter> writerFor(siapc::PadItem item) override;
    siapc::PreviousYearCounts GetQtdeRegistrosAnt(siapc::RunContext& ctx) override;
    bool HabilitaArqAuxCadAnt(siapc::RunContext& ctx) override;
    bool HabilitaArqAuxMovAnt(siapc::RunContext& ctx) override;
    siapc::StepResult CarregaArquivosAuxiliares(siapc::RunContext& ctx) override;
    siapc::StepResult CarregaArquivosANT(siapc::RunContext& ctx) override;
    siapc::StepResult ExcluiArquivosANT(siapc::RunContext& ctx) override;

private:
    std::shared_ptr<siapc::PreviousYearServices> m_servicos;
    std::unique_ptr<BaseAnoAnterior> m_base;
};

} // namespace volda::siapc_previous
