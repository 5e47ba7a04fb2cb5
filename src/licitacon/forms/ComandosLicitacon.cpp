#include "licitacon/forms/ComandosLicitacon.h"

#include "licitacon/forms/TFrmSelecaoLicit.h"
#include "licitacon/forms/TfrmGeraArquivoTXTLicitaCon.h"
#include "licitacon/selecao/TdmGeralVOLDA.h"
#include "shell/basedados/Tdm.h"
#include "export/forms/PesquisasTela.h"
#include "shell/forms/ProgramaPrincipal.h"

namespace volda::licitacon {

shell::ComandosPrincipal::FabricaTela FabricaGeracaoLicitacon(const shell::ServicosPrincipal& s)
{
    shell::Tdm* dm = &s.dm;
    ui::MessageDialogs* dialogs = &s.dialogs;
    telemetry::GoogleAnalyticsProvider* telemetria = &s.telemetria;
    const shell::ConfigContext config = s.config;
    const auto relataErro = s.relataErro;
    // The sent lists of the whole program: their last search outlives the
    // screens that show it.
    auto dados = std::make_shared<TdmGeralVOLDA>([dm]() -> db::Connection& { return dm->Conexao(); });
    return [=]() -> QWidget* {
        TfrmGeraArquivoTXTLicitaCon::Dependencias d{*dm, *dialogs, config, telemetria, relataErro, {}, {}, {}, {}, {}};
        d.pastaLogErros = exportrun::PastaLogErros(config.pastaPrograma);
        d.pesquisaEntidade = exportrun::PesquisaEntidadeTela(*dm);
        d.pesquisaGrupo = exportrun::PesquisaGrupoTela(*dm);
        d.abreSelecaoLicit = [=](QWidget* parent, const EscopoSelecao& escopo,
                                 const std::function<void()>& antesDeMostrar) {
            TFrmSelecaoLicit::Abre({*dados, *dialogs, [dm] { return dm->Mexer(); }, telemetria}, escopo, parent,
                                   antesDeMostrar);
        };
        return new TfrmGeraArquivoTXTLicitaCon(std::move(d));
    };
}

} // namespace volda::licitacon
