#pragma once

#include <functional>

#include <QString>
#include <QStringList>

namespace volda::db {
class Connection;
class Transaction;
}

namespace volda::exportrun {

class RunFileSet;
class RunLock;
class RunRecord;

// The last step of a court-file run, the same for every run: the staged set
// is checked and synced (RunFileSet::prepare), the run's record commits with
// what `mark` marks in `marking` (a run that marks nothing passes no
// transaction and the record commits on its own), then the folders switch;
// the run's RecordedRun closes the record when the run ends.
//
// Before the record commits a failure (a folder that cannot be switched, a
// marking that fails, a cancel at `lastStop`) throws with nothing published
// or marked; the caller discards the set and rolls `marking` back. A switch
// that fails once the record committed is undone and the marks taken back
// at once: RunFileError, keptPrevious() true, and the caller discards the
// set as before. When that cannot be done (the
// previous set not whole again, the database gone) the record stays for the
// next run, which completes or undoes the switch; the error says so.
void publishRecorded(db::Connection& connection, db::Transaction* marking, RunFileSet& files, const QString& who,
                     const std::function<void(RunRecord&)>& mark, const std::function<void()>& lastStop);

} // namespace volda::exportrun

namespace volda::ui {
class MessageDialogs;
}

namespace volda::exportrun {

class RunView;

// What every run (and the generation screens) does first, with the
// database's run lock held: resolves the runs the database records as
// unfinished and tidies `folders` (resolveUnfinishedRuns), and tells the
// user what was resolved, on the "Erros" page (when `view` is given) and in
// a message.
void resolveBeforeRun(db::Connection& connection, const QStringList& folders, RunView* view,
                      ui::MessageDialogs& dialogs);

} // namespace volda::exportrun

namespace volda::exportrun {

// The database's record of a run (RunRecord::open) from its start, after
// resolveBeforeRun, to its end: gone when the run ends, unless its switch
// was left for the next run (RunFileSet::isLeftForNextRun). Never throws.
class RecordedRun {
public:
    // `lock` is the run's: its folder lock files go before the record.
    RecordedRun(db::Connection& connection, const RunFileSet& files, RunLock& lock, const QString& who,
                const QStringList& folders);
    ~RecordedRun();
    RecordedRun(const RecordedRun&) = delete;
    RecordedRun& operator=(const RecordedRun&) = delete;

private:
    db::Connection& m_connection;
    const RunFileSet& m_files;
    RunLock& m_lock;
    QString m_id;
};

} // namespace volda::exportrun

namespace volda::exportrun {

// What a generation screen does when it opens: with the database's run
// lock (none taken while another run goes on, which resolves them itself),
// resolveBeforeRun without folders of its own. A database error is said in
// Portuguese and the screen opens all the same.
void resolveOnOpening(db::Connection& connection, ui::MessageDialogs& dialogs);

} // namespace volda::exportrun
