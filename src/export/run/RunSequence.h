#pragma once

#include <exception>
#include <optional>

#include <QString>
#include <QStringList>

#include "export/run/RunOutcome.h"

namespace volda::db {
class Connection;
class Transaction;
}

namespace volda::ui {
class MessageDialogs;
}

namespace volda::exportrun {

class RunFileSet;
class RunRecord;
class RunView;

// What one kind of court-file run brings to the sequence every run goes
// through (runCourtFiles): its writers, its guard, its marking and its texts.
class RunPolicy {
public:
    virtual ~RunPolicy() = default;

    // Once the run holds its locks: what it keeps before writing (its
    // emptied error log, the folder in the settings).
    virtual void started() {}
    // Once unfinished runs are resolved, before the run is recorded.
    virtual void resolved() {}
    // What the files read that the run writes itself, committed before the
    // snapshot opens (code fixes, rows rebuilt from last year's files).
    virtual void beforeSnapshot() {}
    // The one snapshot every file of the set reads, open until endSnapshot.
    virtual void openSnapshot() = 0;
    // Writes every file of the set. False when the set has nothing to
    // send: the folders then keep the previous set and nothing is marked.
    virtual bool writeFiles() = 0;
    // After the writers: an outcome ends the run with the previous set kept
    // (the policy has said why); nullopt lets the set be published.
    virtual std::optional<RunOutcome> guard() { return std::nullopt; }
    // The transaction the run's record commits in with the marks, and the
    // marking; a run that marks nothing has neither.
    virtual db::Transaction* marking() { return nullptr; }
    virtual void mark(RunRecord&) {}
    // Ends the snapshot (a marking not committed is rolled back).
    virtual void endSnapshot() noexcept {}
    // A run stopped by an error: the files it did not come to, listed.
    virtual void stopped() {}

    // What a stop says after its cause: nothing replaced, and what else
    // the run leaves as it was.
    virtual QString stopText() const = 0;
    // Where the technical text of a database error is kept.
    virtual QString errorLogFolder() const = 0;
    virtual bool errorsLogged() const = 0;
    // The error log's rows on the screen.
    virtual void listErrors() = 0;
    // A run that went to its end: whether a file had rows to send (the
    // end message), and what the policy says before it.
    virtual bool exported() const = 0;
    virtual void ending() {}
    // However the run ends once it held its locks: the error log's file.
    virtual void saveErrorLog() = 0;
};

// The run's place: its court folders (locked, resolved and recorded), who
// runs it and where its messages go.
struct RunSetting {
    db::Connection& connection;
    RunView& view;
    ui::MessageDialogs& dialogs;
    RunFileSet& files;
    QStringList folders;
    QString who;
};

// The sequence of every court-file run: the database's and folders' locks
// (a second run is refused); the unfinished runs resolved; the run
// recorded; the policy's writers from one snapshot; nothing to send keeps
// the previous set; the policy's guard; the set published with the
// policy's marking (publishRecorded); one ladder of errors mapped to the
// outcome, each shown as a Portuguese sentence, the previous set kept.
RunOutcome runCourtFiles(const RunSetting& setting, RunPolicy& policy);

// A database or file error before a run's sequence (its settings, its
// checks, its locks), told the same way for every kind of run, as a stop
// in it: the sentence, stoppedRunText(), and the technical text (codes,
// SQL) in "VOLDA_DETALHES_ERROS.log" of `errorLogFolder` (in the message
// when that log cannot be written). The outcome it stands for (Refused
// for a refusal); nullopt, and nothing shown, for an exception that is
// neither: the caller passes it on.
std::optional<RunOutcome> reportStopBeforeRun(ui::MessageDialogs& dialogs, const QString& errorLogFolder,
                                              std::exception_ptr error);

// What a stop says after its cause when nothing was marked: nothing was
// replaced.
QString stoppedRunText();

// "Nenhum arquivo foi substituído: ..." after a message of a run that ended
// before its switch.
QString previousSetKeptText();

} // namespace volda::exportrun
