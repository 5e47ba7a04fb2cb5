#include "export/run/RunPublication.h"

#include <memory>

#include <QDir>

#include "export/run/LongMessage.h"
#include "export/run/RunErrors.h"
#include "export/run/RunFileSet.h"
#include "export/run/RunLock.h"
#include "export/run/RunRecord.h"
#include "export/run/RunView.h"
#include "export/run/WaitingRuns.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageDialogs.h"
#include "shell/erros/MensagemErroBanco.h"
#include "shell/funcoes/FuncoesDialogo.h"

namespace volda::exportrun {

void publishRecorded(db::Connection& connection, db::Transaction* marking, RunFileSet& files, const QString& who,
                     const std::function<void(RunRecord&)>& mark, const std::function<void()>& lastStop)
{
    files.prepare();
    {
        std::unique_ptr<db::Transaction> own;
        if (!marking)
            own = std::make_unique<db::Transaction>(connection);
        db::Transaction& tr = marking ? *marking : *own;
        RunRecord record(tr, files.id(), who, files.switchRecord());
        if (mark)
            mark(record);
        if (lastStop)
            lastStop();
        tr.commit();
    }
    try {
        files.commit(RunFileSet::OnFailure::KeepForNextRun);
    } catch (const RunFileError& e) {
        // Undone as a later run would undo it: the marks back first, with the
        // phase that says so, then the folders, then the record goes.
        const QString record = files.switchRecord();
        const QString later = QStringLiteral(" A próxima geração desfaz esta antes de qualquer outra coisa.");
        try {
            RunRecord::takeBack(connection, files.id());
        } catch (const db::DbError&) {
            throw RunFileError(e.message() + QStringLiteral(" A marcação desta geração não pôde ser desfeita "
                                                            "agora.")
                                   + later,
                               false);
        } catch (const RunError& r) {
            throw RunFileError(e.message() + u' ' + r.message(), false);
        }
        QStringList notes;
        try {
            RunFileSet::resolve(record, RunFileSet::Resolution::Undo, &notes);
        } catch (const RunFileError& u) {
            throw RunFileError(e.message() + u' ' + u.message() + later, false);
        }
        try {
            RunRecord::close(connection, files.id());
        } catch (const db::DbError&) {
            // Its phase says undone: the next run only closes it.
        }
        files.undoneByRecord();
        // The staged files go with the caller's discard (and its rows).
        QString text = e.message();
        for (const QString& note : notes)
            text += u' ' + note;
        throw RunFileError(text, true);
    }
    // The folders hold the set: said before the switch's own files go, so
    // that a stop in between is completed, never undone.
    try {
        RunRecord::switched(connection, files.id());
    } catch (const db::DbError&) {
        // The record still says staged, and the manifest the next run
        // completes from stays.
        files.leaveForNextRun();
        return;
    }
    files.finish();
}

} // namespace volda::exportrun

namespace volda::exportrun {

void resolveBeforeRun(db::Connection& connection, const QStringList& folders, RunView* view,
                      ui::MessageDialogs& dialogs)
{
    Resolutions resolved;
    try {
        resolved = resolveUnfinishedRuns(connection, folders);
    } catch (const db::DbError& e) {
        rethrowWithWaitingRuns(connection, e);
    }
    // A sentence per file can outgrow the screen: the box shows it shortened.
    for (const QString& text : resolved.said)
        tellLong(dialogs, view, text, ui::DialogType::Information);
    for (const QString& text : resolved.refused)
        tellLong(dialogs, view, text, ui::DialogType::Warning);
    // A folder whose stopped run is not resolved yet takes no other set:
    // what that run marked would end in no file.
    if (!resolved.ownFoldersWaiting.isEmpty()) {
        QStringList shown;
        for (const QString& f : resolved.ownFoldersWaiting)
            shown << QDir::toNativeSeparators(f);
        throw RunError(QStringLiteral("A pasta %1 tem uma geração interrompida que ainda não pôde ser resolvida "
                                      "(veja a mensagem anterior). Nenhum arquivo foi gerado; resolva a causa e "
                                      "gere os arquivos de novo.")
                           .arg(shown.join(QStringLiteral(", "))),
                       true);
    }
}

} // namespace volda::exportrun

namespace volda::exportrun {

RecordedRun::RecordedRun(db::Connection& connection, const RunFileSet& files, RunLock& lock, const QString& who,
                         const QStringList& folders)
    : m_connection(connection), m_files(files), m_lock(lock), m_id(files.id())
{
    RunRecord::open(connection, m_id, who, folders);
}

RecordedRun::~RecordedRun()
{
    if (m_files.isLeftForNextRun())
        return;
    m_lock.releaseFolders();
    try {
        RunRecord::close(m_connection, m_id);
    } catch (...) {
        // The next run finds nothing of this one staged and closes it.
    }
}

} // namespace volda::exportrun

namespace volda::exportrun {

void resolveOnOpening(db::Connection& connection, ui::MessageDialogs& dialogs)
{
    try {
        QString refusal;
        const auto lock = RunLock::acquire(connection, {}, QString(), &refusal);
        if (!lock)
            return;
        resolveBeforeRun(connection, {}, nullptr, dialogs);
    } catch (const db::DbError& e) {
        shell::Mensagem(dialogs,
                        QStringLiteral("Não foi possível conferir as gerações anteriores interrompidas: %1")
                            .arg(shell::TraduzErroBanco(e).mensagem),
                        ui::DialogType::Warning);
    } catch (const RunError& e) {
        shell::Mensagem(dialogs, e.message(), ui::DialogType::Warning);
    }
}

} // namespace volda::exportrun
