#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "export/run/RunDecision.h"

namespace volda::exportrun {

// A file of the run as one court folder stages it.
struct StagedFile {
    QString stagedPath;   // where the run wrote it
    QString finalPath;    // where the set shows it
};

// One court folder of a run and how its set is staged and switched: by a
// swap of a hidden sibling folder (SwapFolder) or by a list of renames
// inside the folder (ListFolder). The same object makes the switch of a
// live run and resolves the switch a stopped run recorded (one line of its
// record), since both are the court folder, the staged place and the run.
class StagedFolder {
public:
    StagedFolder(QString court, QString id) : m_court(std::move(court)), m_id(std::move(id)) {}
    virtual ~StagedFolder() = default;
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;

    // The object of a record's line ("troca" or "lista", its fields
    // unescaped), null for any other or one whose fields do not read.
    static std::unique_ptr<StagedFolder> fromRecordFields(const QStringList& fields, const QString& id);

    // The court folder, without symbolic links.
    const QString& court() const { return m_court; }
    bool isPrepared() const { return m_prepared; }
    bool isSwitched() const { return m_switched; }

    // The live run. Where the file of `finalPath` is written.
    virtual QString stagedPath(const QString& finalPath) const = 0;
    // Stages the switch of `files` (each written whole) that drops the old
    // set's `replaced` names, and syncs it. False when the folder cannot be
    // swapped after all: nothing is staged, and the caller stages it in
    // place. Throws RunFileError.
    virtual bool prepare(const std::vector<StagedFile>& files, const std::vector<QString>& replaced) = 0;
    // A later folder's preparation failed: this one's switch is dropped.
    virtual void unprepare() noexcept { m_prepared = false; }
    // Switches (steps counted from 100). Throws RunFileError.
    virtual void commit() = 0;
    // Puts back what commit() switched; isSwitched() says whether it could.
    virtual void undo() noexcept = 0;
    // Every folder of the run switched: what the old set leaves goes;
    // `notes` receives what the user is told of their entries.
    virtual void dropOld(QStringList& notes) noexcept { (void)notes; }
    // The record says the folders are switched: the switch's own marks go
    // (the record closes after, when the run ends).
    virtual void finish() noexcept = 0;
    // The run's set is dropped unpublished (its staged files are the caller's).
    virtual void discard() noexcept = 0;
    // The line of the run's record that names this switch.
    virtual QString recordLine() const = 0;
    // What the live switch tells the user besides (a user's file it kept
    // under another name).
    virtual QStringList notes() const { return {}; }

    // A recorded switch: what its folders hold now, for the decision.
    virtual FolderSeen observe() const = 0;
    // Why the court folder cannot be told from here (it
    // is not there, nor beside its place under another name: removed, on a
    // share not mounted, not seen from this machine); empty when it can.
    // A run resolves no record while one of its folders is so.
    virtual QString unseen() const = 0;
    // Throws RunFileError naming the folder when the
    // staged set is not whole (or is gone) and the switch was not made.
    virtual void checkWhole() const = 0;
    // Switches what is left; true when it switched now.
    virtual bool complete(int& count, QStringList& notes) = 0;
    // After every folder switched: the switch's own files go; false while
    // a user's entry waits beside the folder (said in `notes`).
    virtual bool settle(QStringList& notes) = 0;
    // Puts the previous set back; throws RunFileError (keptPrevious()
    // false) when it cannot now, or when anything of the run is left. False
    // when the court folder's name does not hold the previous set all the
    // same (the previous one is gone, or the folder was renamed; said in
    // `notes`).
    virtual bool undoRecorded(int& count, QStringList& notes) = 0;

protected:
    QString m_court;
    QString m_id;
    bool m_prepared = false;
    bool m_switched = false;
};

} // namespace volda::exportrun
