#include "export/run/RunSequence.h"

#include <optional>

#include "export/run/RunErrors.h"
#include "export/run/RunFileSet.h"
#include "export/run/RunLock.h"
#include "export/run/RunPublication.h"
#include "export/run/RunView.h"
#include "export/run/ViewRestore.h"
#include "platform/db/DbError.h"
#include "platform/fs/AtomicFileWriter.h"
#include "shell/erros/MensagemErroBanco.h"
#include "shell/funcoes/FuncoesDialogo.h"

namespace volda::exportrun {

namespace {

using ui::DialogType;

// The sentence of a stop and its technical text (empty for a file error);
// nullopt for an exception that is not a database or file error.
std::optional<std::pair<QString, QString>> stopCause(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const db::DbError& e) {
        const shell::ErroBancoTraduzido t = shell::TraduzErroBanco(e);
        return std::make_pair(t.mensagem, t.detalhes);
    } catch (const RunFileError& e) {
        return std::make_pair(e.message(), QString());
    } catch (const RunError& e) {
        return std::make_pair(e.message(), QString());
    } catch (const fs::FileWriteError& e) {
        return std::make_pair(e.message(), QString());
    } catch (...) {
        return std::nullopt;
    }
}

// Whether the error is a refusal of the run (a folder whose stopped run
// waits, last year's files of another entity): nothing was written.
bool isRefusal(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const RunError& e) {
        return e.refusal();
    } catch (...) {
        return false;
    }
}

} // namespace

QString previousSetKeptText()
{
    return QStringLiteral("\r\rNenhum arquivo foi substituído: a pasta mantém os arquivos da geração anterior.");
}

bool reportStop(ui::MessageDialogs& dialogs, const QString& stopText, const QString& errorLogFolder,
                std::exception_ptr error)
{
    const auto cause = stopCause(error);
    if (!cause)
        return false;
    const auto& [sentence, details] = *cause;
    QString text = sentence + QStringLiteral("\r\r") + stopText;
    if (!details.isEmpty()) {
        const QString log = shell::RegistraDetalhesTecnicos(errorLogFolder, details);
        text += log.isEmpty() ? QStringLiteral("\r\rDetalhes técnicos:\r") + details
                              : QStringLiteral("\r\rDetalhes técnicos em ") + log + u'.';
    }
    shell::Mensagem(dialogs, text, DialogType::Error);
    return true;
}

RunOutcome runCourtFiles(const RunSetting& s, RunPolicy& policy)
{
    QString refusal;
    const auto lock = RunLock::acquire(s.connection, s.folders, s.who, &refusal);
    if (!lock) {
        s.view.appendErrorMemo(refusal);
        shell::Mensagem(s.dialogs, refusal, DialogType::Warning);
        return RunOutcome::Refused;
    }
    s.files.restart();
    // Whatever way the run ends, the error log's file holds its rows.
    struct SaveLog {
        RunPolicy& policy;
        ~SaveLog() { policy.saveErrorLog(); }
    } saveLog{policy};
    policy.started();

    // Every other command of the screen stays locked until the run ends.
    s.view.setRunning(true);
    ViewRestore restore{s.view};
    s.view.processEvents();
    if (s.view.cancelRequested()) {
        shell::Mensagem(s.dialogs, QStringLiteral("Operação Cancelada!"), DialogType::Error);
        return RunOutcome::Cancelled;
    }

    // A run that did not publish drops its files, and the list says so.
    const auto keepPreviousSet = [&] {
        policy.endSnapshot();
        for (int row : s.files.rows())
            s.view.setStatusRowState(row, FileStatus::NotWritten);
        s.files.discard();
    };
    const QString who = RunLock::description(s.who);
    std::optional<RecordedRun> recorded;
    try {
        // A run that a stop left unfinished is completed or undone first,
        // whatever its folders; what an unrecorded run left in this run's
        // folders goes. Then this run is recorded, for the runs after it.
        resolveBeforeRun(s.connection, s.folders, &s.view, s.dialogs);
        policy.resolved();
        recorded.emplace(s.connection, s.files, *lock, who, s.folders);
        policy.beforeSnapshot();
        policy.openSnapshot();
        // Nothing to send leaves the folders as they were, and marks nothing.
        if (!policy.writeFiles()) {
            keepPreviousSet();
            if (policy.errorsLogged())
                policy.listErrors();
            shell::Mensagem(s.dialogs, QStringLiteral("Nenhum Arquivo para Ser Exportado!") + previousSetKeptText(),
                            DialogType::Warning);
            return RunOutcome::NothingToExport;
        }
        if (const std::optional<RunOutcome> refused = policy.guard()) {
            keepPreviousSet();
            return *refused;
        }
        // Every final name is checked and the switch proved and staged
        // before the record commits with the marks; a switch that fails
        // then is undone and the marks taken back, and a stop is resolved
        // by the next run.
        publishRecorded(
            s.connection, policy.marking(), s.files, who, [&](RunRecord& record) { policy.mark(record); },
            [&] {
                // The last point a cancel (or a termination signal, which may
                // have come while the marking waited for a row) stops the run
                // at. Past it the set is switched.
                s.view.processEvents();
                if (s.view.cancelRequested())
                    throw RunCancelled();
            });
        policy.endSnapshot();
    } catch (const RunCancelled&) {
        keepPreviousSet();
        shell::Mensagem(s.dialogs, QStringLiteral("Operação Cancelada pelo Usuário!") + previousSetKeptText(),
                        DialogType::Information);
        return RunOutcome::Cancelled;
    } catch (const RunFileError& e) {
        if (e.keptPrevious()) {
            policy.stopped();
            keepPreviousSet();
            reportStop(s.dialogs, policy.stopText(), policy.errorLogFolder(), std::current_exception());
            return RunOutcome::Failed;
        }
        // Part of a folder switched and could not be put back: the run's
        // record stays, and the next run completes the switch, so the files
        // stay listed as this run's.
        policy.endSnapshot();
        const QString text =
            e.message() + QStringLiteral("\r\rGere os arquivos de novo antes de enviar a pasta ao Tribunal.");
        s.view.appendErrorMemo(text);
        shell::Mensagem(s.dialogs, text, DialogType::Error);
        return RunOutcome::Failed;
    } catch (...) {
        policy.stopped();
        keepPreviousSet();
        if (!reportStop(s.dialogs, policy.stopText(), policy.errorLogFolder(), std::current_exception()))
            throw;
        return isRefusal(std::current_exception()) ? RunOutcome::Refused : RunOutcome::Failed;
    }

    policy.ending();
    return announceEnd(s.dialogs, policy.errorsLogged(), policy.exported(), s.view.whereErrorsAreShown(),
                       [&] { policy.listErrors(); });
}

} // namespace volda::exportrun
