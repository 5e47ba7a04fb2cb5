/*
 * Makes the factory behind the group bar's generation command: the program-wide services are
 * captured once, and a call of the returned function assembles a new dependency set and returns a
 * new screen with no parent.
 */
#include "siapc/forms/ComandosSiapc.h"

#include "shell/basedados/Tdm.h"
#include "export/forms/PesquisasTela.h"
#include "siapc/forms/TfrmGeraArquivoTXT.h"

namespace volda::siapc {

using exportrun::PastaLogErros;
using exportrun::PesquisaEntidadeTela;
using exportrun::PesquisaGrupoTela;

shell::ComandosPrincipal::FabricaTela FabricaGeracaoSiapc(const shell::ServicosPrincipal& s,
                                                          std::shared_ptr<PreviousYearServices> anoAnterior,
                                                          AcoesBVMOVANT bvmovant)
{
    // The lambda runs after this function has returned, so it captures addresses and copies by
    // value and never the parameter `s` itself.
    shell::Tdm* dm = &s.dm;
    ui::MessageDialogs* dialogs = &s.dialogs;
    telemetry::GoogleAnalyticsProvider* telemetria = &s.telemetria;
    const shell::ConfigContext config = s.config;
    const auto relataErro = s.relataErro;
    return [=]() -> QWidget* {
        TfrmGeraArquivoTXT::Dependencias d{*dm, *dialogs, config, nullptr, nullptr, {}, {}, {}, {}, {}, {}};
        d.telemetria = telemetria;
        // The screen gets a plain pointer. The captured shared_ptr keeps the services alive only
        // while the factory exists, so the factory has to outlive its screens.
        d.anoAnterior = anoAnterior.get();
        d.bvmovant = bvmovant;
        d.relataErro = relataErro;
        d.pastaLogErros = PastaLogErros(config.pastaPrograma);
        d.pesquisaEntidade = PesquisaEntidadeTela(*dm);
        d.pesquisaGrupo = PesquisaGrupoTela(*dm);
        return new TfrmGeraArquivoTXT(std::move(d));
    };
}

} // namespace volda::siapc
