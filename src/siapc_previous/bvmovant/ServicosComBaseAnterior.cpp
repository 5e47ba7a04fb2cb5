#include "siapc_previous/bvmovant/ServicosComBaseAnterior.h"

#include "siapc_previous/writers/BVMOVANT.h"

namespace volda::siapc_previous {

ServicosComBaseAnterior::ServicosComBaseAnterior(std::shared_ptr<siapc::PreviousYearServices> servicos,
                                                 std::unique_ptr<BaseAnoAnterior> base)
    : m_servicos(std::move(servicos)), m_base(std::move(base))
{
}

std::unique_ptr<siapc::PadWriter> ServicosComBaseAnterior::writerFor(siapc::PadItem item)
{
    if (item == siapc::PadItem::BVMOVANT)
        return makeBVMOVANT(2, m_base.get());
    return m_servicos->writerFor(item);
}

siapc::PreviousYearCounts ServicosComBaseAnterior::GetQtdeRegistrosAnt(siapc::RunContext& ctx)
{
    return m_servicos->GetQtdeRegistrosAnt(ctx);
}

bool ServicosComBaseAnterior::HabilitaArqAuxCadAnt(siapc::RunContext& ctx)
{
    return m_servicos->HabilitaArqAuxCadAnt(ctx);
}

bool ServicosComBaseAnterior::HabilitaArqAuxMovAnt(siapc::RunContext& ctx)
{
    return m_servicos->HabilitaArqAuxMovAnt(ctx);
}

siapc::StepResult ServicosComBaseAnterior::CarregaArquivosAuxiliares(siapc::RunContext& ctx)
{
    return m_servicos->CarregaArquivosAuxiliares(ctx);
}

siapc::StepResult ServicosComBaseAnterior::CarregaArquivosANT(siapc::RunContext& ctx)
{
    return m_servicos->CarregaArquivosANT(ctx);
}

siapc::StepResult ServicosComBaseAnterior::ExcluiArquivosANT(siapc::RunContext& ctx)
{
    return m_servicos->ExcluiArquivosANT(ctx);
}

} // namespace volda::siapc_previous
