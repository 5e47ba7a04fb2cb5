#include "siapc_previous/forms/AcoesArquivoBVMOVANT.h"

#include <exception>

#include "shell/config/CaminhoPorCodigo.h"
#include "siapc_previous/forms/TFrmBVMOVANT.h"
#include "siapc_previous/writers/BVMOVANT.h"

namespace volda::siapc_previous {

siapc::AcoesBVMOVANT AcoesArquivoBVMOVANT(const shell::ConfigContext& config)
{
    siapc::AcoesBVMOVANT acoes;
    acoes.exporta = [](siapc::RunContext& ctx) { ExportaBVMOVANT(ctx); };
    acoes.cria = [config](siapc::RunContext& ctx, QWidget* parent) {
        QString pasta;
        try {
            pasta = shell::CaminhoPorCodigo(config, QStringLiteral("D"));
        } catch (const std::exception&) {
            // Only where the file dialog starts: it opens wherever the platform chooses.
        }
        TFrmBVMOVANT tela(ctx, pasta, parent);
        tela.exec();
    };
    return acoes;
}

} // namespace volda::siapc_previous
