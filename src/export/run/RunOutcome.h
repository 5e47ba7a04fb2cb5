#pragma once

#include <functional>

#include <QString>

namespace volda::ui {
class MessageDialogs;
}

namespace volda::exportrun {

// How a court-file run ended (the outcome message it showed).
enum class RunOutcome {
    Success,          // "Arquivos Gerados Com Sucesso!"
    ErrorsLogged,     // "Arquivos Gerados Com Erro, ..." + the "Erros" tab
    NothingToExport,  // "Nenhum Arquivo para Ser Exportado!"
    Cancelled,        // "Operação Cancelada!" / "Operação Cancelada pelo Usuário!"
    Failed,           // a database, file or run error: shown as an error, nothing published
    Refused,          // another run holds the database or the folder, or the set would lose sent records: nothing written
};

// Whether a generation screen closes the program after its run: only a run
// that went to its end without an error does. One stopped by an error or
// refused stays on screen like one with logged errors (the user has to act
// on it), and a cancelled one stays too: the user stopped it to change
// something and run again.
inline bool closesProgram(RunOutcome outcome, bool errorsLogged)
{
    return !errorsLogged && (outcome == RunOutcome::Success || outcome == RunOutcome::NothingToExport);
}

// The message that ends a run that went to its end, and its outcome: logged
// errors first (`listErrors` shows them, `whereErrorsAreShown` says where),
// then files written, then nothing to export.
RunOutcome announceEnd(ui::MessageDialogs& dialogs, bool errorsLogged, bool exported,
                       const QString& whereErrorsAreShown, const std::function<void()>& listErrors);

} // namespace volda::exportrun
