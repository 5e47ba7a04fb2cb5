/*
 * Turns the two flags of a finished run into one closing message and the matching RunOutcome,
 * leaving the error listing to the caller's callback.
 */
#include "export/run/RunOutcome.h"

#include "shell/funcoes/FuncoesDialogo.h"

namespace volda::exportrun {

RunOutcome announceEnd(ui::MessageDialogs& dialogs, bool errorsLogged, bool exported,
                       const QString& whereErrorsAreShown, const std::function<void()>& listErrors)
{
    // Tested before `exported`, so a run with both flags true ends as ErrorsLogged, not Success.
    if (errorsLogged) {
        shell::Mensagem(dialogs, QStringLiteral("Arquivos Gerados Com Erro, confira os erros %1!").arg(whereErrorsAreShown),
                        ui::DialogType::Warning);
        // Must hold a callable here: an empty std::function throws std::bad_function_call.
        listErrors();
        return RunOutcome::ErrorsLogged;
    }
    if (exported) {
        shell::Mensagem(dialogs, QStringLiteral("Arquivos Gerados Com Sucesso!"), ui::DialogType::Information);
        return RunOutcome::Success;
    }
    shell::Mensagem(dialogs, QStringLiteral("Nenhum Arquivo para Ser Exportado!"), ui::DialogType::Warning);
    return RunOutcome::NothingToExport;
}

} // namespace volda::exportrun
