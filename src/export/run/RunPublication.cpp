#include "export/run/RunPublication.h"

#include <memory>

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
        files.commit(RunFileSet::OnFailure::Undo);
    } catch (const RunFileError& e) {
        if (!e.keptPrevious()) {
            files.leaveForNextRun();
            throw RunFileError(e.message()
                                   + QStringLiteral(" Parte da pasta já tem os arquivos desta geração: a próxima "
                                                    "geração completa a troca antes de qualquer outra coisa."),
                               false);
        }
        try {
            RunRecord::takeBack(connection, files.id());
        } catch (const db::DbError&) {
            files.leaveForNextRun();
            throw RunFileError(e.message()
                               + QStringLiteral(" A marcação desta geração não pôde ser desfeita agora: a próxima "
                                                "geração a desfaz antes de qualquer outra coisa."));
        }
        // The staged files stay for the caller's discard (and its rows).
        throw;
    }
    files.finish();
}

} // namespace volda::exportrun

namespace volda::exportrun {

void resolveBeforeRun(db::Connection& connection, const QStringList& folders, RunView* view,
                      ui::MessageDialogs& dialogs)
{
    QStringList said;
    try {
        said = resolveUnfinishedRuns(connection, folders);
    } catch (const db::DbError& e) {
        rethrowWithWaitingRuns(connection, e);
    }
    for (const QString& text : said) {
        if (view)
            view->appendErrorMemo(text);
        shell::Mensagem(dialogs, text, ui::DialogType::Information);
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
