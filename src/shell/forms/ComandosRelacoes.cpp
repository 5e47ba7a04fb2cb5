/*
 * Stores one factory per relation command, each returning a new dialog for the parent it is given.
 * Four of them take their dependencies from a shared helper, while the accounting sequence dialog
 * has a dependency structure of its own.
 */
#include "shell/forms/ComandosRelacoes.h"

#include "shell/basedados/Tdm.h"
#include "shell/forms/TFrmCadastroMaterial.h"
#include "shell/forms/TFrmNumContabil.h"
#include "shell/forms/TFrmRelacionaEntUniOrcam.h"
#include "shell/forms/TFrmRelacionaRecUniOrcam.h"
#include "shell/forms/TFrmRelacionaUniOrcam.h"

namespace volda::shell {

void PreencheComandosRelacoes(ComandosPrincipal& comandos, const ServicosPrincipal& s)
{
    Tdm* dm = &s.dm;
    ui::MessageDialogs* dialogos = &s.dialogs;
    telemetry::GoogleAnalyticsProvider* telemetria = &s.telemetria;
    const auto relataErro = s.relataErro;
    // Called at each opening, so the dialog gets the connection that is current then and not the
    // one from when the commands were filled in.
    auto deps = [=]() {
        return DependenciasRelacao{dm->Conexao(), *dialogos,
                                   [dm](const QString& mensagem) { dm->TrataErroBanco(mensagem); }, relataErro};
    };
    comandos.orgaos = [=](QWidget* parent) -> QDialog* { return new TFrmRelacionaUniOrcam(deps(), parent); };
    comandos.unidOrcamReceitas = [=](QWidget* parent) -> QDialog* {
        return new TFrmRelacionaRecUniOrcam(deps(), parent);
    };
    comandos.unidOrcamEntidades = [=](QWidget* parent) -> QDialog* {
        return new TFrmRelacionaEntUniOrcam(deps(), parent);
    };
    comandos.unidMedida = [=](QWidget* parent) -> QDialog* { return new TFrmCadastroMaterial(deps(), parent); };
    comandos.sequenciaContabil = [=](QWidget* parent) -> QDialog* {
        // The last two members are left empty, and no row error handler is passed to this dialog.
        TFrmNumContabil::Dependencias d{dm->Conexao(), *dialogos, telemetria, relataErro, {}, {}};
        return new TFrmNumContabil(std::move(d), parent);
    };
}

} // namespace volda::shell
