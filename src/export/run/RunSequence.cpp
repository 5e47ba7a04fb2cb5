#include "export/run/RunSequence.h"

#include <optional>

#include "export/run/RunErrors.h"
#include "export/run/RunFileSet.h"
#include "export/run/RunLock.h"
#include "export/run/RunPublication.h"
#include "export/run/RunRecord.h"
#include "export/run/RunView.h"
#include "export/run/ViewRestore.h"
#include "platform/db/DbError.h"
#include "platform/db/StatementCanceller.h"
#include "platform/fs/AtomicFileWriter.h"
#include "platform/process/SinaisTermino.h"
#include "shell/erros/MensagemErroBanco.h"
#include "shell/funcoes/FuncoesDialogo.h"

namespace volda::exportrun {

namespace {

using ui::DialogType;

// What stopped a run: the sentence, its technical text (empty for a file
// error) and whether it was a refusal (a folder whose stopped run waits,
// last year's files of another entity: nothing was written). nullopt for
// an exception that is not a database or file error.
struct StopCause {
    QString sentence;
    QString details;
    bool refusal = false;
};

std::optional<StopCause> stopCause(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const db::DbError& e) {
        const shell::ErroBancoTraduzido t = shell::TraduzErroBanco(e);
        return StopCause{t.mensagem, t.detalhes};
    } catch (const RunFileError& e) {
        return StopCause{e.message(), {}};
    } catch (const RunError& e) {
        return StopCause{e.message(), {}, e.refusal()};
    } catch (const fs::FileWriteError& e) {
        return StopCause{e.message(), {}};
    } catch (...) {
        return std::nullopt;
    }
}

// The stop's message; the cause it showed, nullopt (nothing shown) for an
// exception that is neither.
std::optional<StopCause> showStop(ui::MessageDialogs& dialogs, const QString& stopText, const QString& errorLogFolder,
                                  std::exception_ptr error)
{
    const auto cause = stopCause(error);
    if (!cause)
        return std::nullopt;
    QString text = cause->sentence + QStringLiteral("\r\r") + stopText;
    if (!cause->details.isEmpty()) {
        const QString log = shell::RegistraDetalhesTecnicos(errorLogFolder, cause->details);
        text += log.isEmpty() ? QStringLiteral("\r\rDetalhes técnicos:\r") + cause->details
                              : QStringLiteral("\r\rDetalhes técnicos em ") + log + u'.';
    }
    shell::Mensagem(dialogs, text, DialogType::Error);
    return cause;
}

RunOutcome outcomeOf(const StopCause& cause)
{
    return cause.refusal ? RunOutcome::Refused : RunOutcome::Failed;
}

} // namespace

QString previousSetKeptText()
{
    return QStringLiteral("\r\rNenhum arquivo foi substituído: a pasta mantém os arquivos da geração anterior.");
}

QString stoppedRunText()
{
    return QStringLiteral("A geração foi interrompida: nenhum arquivo foi substituído, a pasta mantém os arquivos da "
                          "geração anterior.");
}

std::optional<RunOutcome> reportStopBeforeRun(ui::MessageDialogs& dialogs, const QString& errorLogFolder,
                                              std::exception_ptr error)
{
    const auto cause = showStop(dialogs, stoppedRunText(), errorLogFolder, error);
    if (!cause)
        return std::nullopt;
    return outcomeOf(*cause);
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
    // A new set, named for this database.
    s.files.setDatabase(RunRecord::databaseTag(s.connection));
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
    // A run stopped by an error: its files dropped, the cause said; what
    // the ladder does not know goes on to the caller.
    const auto stop = [&](std::exception_ptr error) {
        policy.stopped();
        keepPreviousSet();
        const auto cause = showStop(s.dialogs, policy.stopText(), policy.errorLogFolder(), error);
        if (!cause)
            std::rethrow_exception(error);
        return outcomeOf(*cause);
    };
    const auto cancelled = [&] {
        keepPreviousSet();
        shell::Mensagem(s.dialogs, QStringLiteral("Operação Cancelada pelo Usuário!") + previousSetKeptText(),
                        DialogType::Information);
        return RunOutcome::Cancelled;
    };
    const QString who = RunLock::description(s.who);
    std::optional<RecordedRun> recorded;
    try {
        // A termination signal stops even a run that waits on one long
        // query; from the switch on, what was started is finished.
        db::StatementCanceller canceller(s.connection, [] { return platform::SinalTerminoRecebido() != 0; });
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
                canceller.disarm();
                s.view.processEvents();
                if (s.view.cancelRequested())
                    throw RunCancelled();
            });
        policy.endSnapshot();
        // A user's entry the switch put back under another name, or left beside the folder.
        for (const QString& text : s.files.said()) {
            s.view.appendErrorMemo(text);
            shell::Mensagem(s.dialogs, text, DialogType::Warning);
        }
    } catch (const RunCancelled&) {
        return cancelled();
    } catch (const db::DbError& e) {
        // A statement the signal cancelled.
        if (e.isCancelled() && s.view.cancelRequested())
            return cancelled();
        return stop(std::current_exception());
    } catch (const RunFileError& e) {
        if (e.keptPrevious())
            return stop(std::current_exception());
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
        return stop(std::current_exception());
    }

    policy.ending();
    return announceEnd(s.dialogs, policy.errorsLogged(), policy.exported(), s.view.whereErrorsAreShown(),
                       [&] { policy.listErrors(); });
}

} // namespace volda::exportrun
