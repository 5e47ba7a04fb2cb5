/*
 * Stores two dialog factories in the command table. Nothing is created here: each factory makes a
 * new dialog when its command runs, under the parent given at that moment.
 */
#include "shell/forms/ComandosCadastros.h"

#include "shell/basedados/Tdm.h"
#include "shell/forms/TFrmCadastro.h"
#include "shell/forms/TFrmParametros.h"
#include "shell/forms/TFrmPesquisaEmpresa.h"
#include "shell/forms/TFrmpesqFor.h"

namespace volda::shell {

void PreencheComandosCadastros(ComandosPrincipal& comandos, const ServicosPrincipal& servicos,
                               AjudaImportaArqAuxiliar ajuda)
{
    // The factories keep these addresses, so the objects behind them must live as long as the
    // commands do.
    Tdm* dm = &servicos.dm;
    ui::MessageDialogs* dialogos = &servicos.dialogs;
    telemetry::GoogleAnalyticsProvider* telemetria = &servicos.telemetria;

    comandos.parametros = [dm, dialogos, ajuda](QWidget* parent) -> QDialog* {
        return new TFrmParametros(*dm, *dialogos, ajuda, parent);
    };
    comandos.arqSuplementares = [dm, dialogos, telemetria](QWidget* parent) -> QDialog* {
        // The two searches reduce the chosen record to its code, and give nullopt when no record
        // comes back. Each asks for the connection when it opens.
        auto empresa = [dm](QWidget* pai) -> std::optional<int> {
            if (auto e = TFrmPesquisaEmpresa::Pesquisa(dm->Conexao(), pai))
                return e->EMPRESA;
            return std::nullopt;
        };
        auto pessoa = [dm, dialogos, telemetria](QWidget* pai) -> std::optional<int> {
            if (auto f = TFrmpesqFor::Pesquisa(dm->Conexao(), telemetria, *dialogos, pai))
                return f->CODIF;
            return std::nullopt;
        };
        return new TFrmCadastro(*dm, *dialogos, empresa, pessoa, parent);
    };
}

} // namespace volda::shell
