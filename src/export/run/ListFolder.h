#pragma once

#include <functional>
#include <vector>

#include <QByteArray>

#include "export/run/StagedFolder.h"
#include "export/run/StagingCommon.h"

namespace volda::exportrun {

// One line of a list of renames: a staged name and its final name, or
// (without a staged name) a file of the old set that leaves.
struct Rename {
    QString staged;
    QString final;
    // The folder held a file of the final name when the switch was prepared
    // (a third column "1"); tells a staged file already renamed from one lost.
    bool hadFinal = false;
    // That file's identity (a fourth column "dev:ino"; invalid in an older
    // list): another file there at the switch is a user's, saved meanwhile.
    staging::FileId finalId;

    bool operator==(const Rename&) const = default;
};

// The renames that switch a folder staged in place, as its list file
// ".volda-publica-<run>.lst" keeps them.
struct RenameList {
    std::vector<Rename> renames;

    static RenameList read(const QString& path);
    static RenameList parse(const QByteArray& text);
    QByteArray text() const;
    // Where a run's list was lost: the renames its own names in `folder`
    // still show (a file kept aside was replaced, a new name's marker, a
    // dropped file left), what is there, never what is missing.
    static RenameList rebuilt(const QString& folder, const QString& id);
};

// A court folder whose set is written under hidden names inside it and
// switched through a list of renames, each earlier file keeping a second
// name until the run's end so that the switch can be undone. A file of the
// set whose name had no file keeps a marker instead (a hard link,
// ".<name>.volda-run-<id>.novo"), so that even without the list an undo
// finds it and removes that very file. The court folder is recorded by its
// identity: renamed while the run was stopped, it is found beside its place.
class ListFolder final : public StagedFolder {
public:
    // `list` is empty until the live run prepares it.
    ListFolder(QString court, QString list, QString id);

    // Where run `id` stages the file `finalName` of `folder`.
    static QString stagedPathIn(const QString& folder, const QString& finalName, const QString& id);
    // Each list of a run that no record names is switched whole or undone,
    // and goes.
    static void tidy(const QString& folder, const std::function<bool(const QString&)>& waits);

    // A recorded switch's court folder as the preparation found it.
    void setCourtId(staging::FolderId id) { m_courtId = id; }
    // A recorded switch's sets by their bytes (the new files by their final
    // names, the previous files the switch replaces or drops).
    void setContent(std::vector<FileContent> fresh, std::vector<FileContent> previous, bool mountPoint)
    {
        m_fresh = std::move(fresh);
        m_previous = std::move(previous);
        m_mountPoint = mountPoint;
    }

    QString recordLine() const override;
    QString stagedPath(const QString& finalPath) const override;
    bool prepare(const std::vector<StagedFile>& files, const std::vector<QString>& replaced) override;
    void unprepare() noexcept override;
    void discard() noexcept override;
    void commit() override;
    void undo() noexcept override;
    void finish() noexcept override;

    FolderSeen observe() const override;
    QString unseen() const override;
    void checkWhole() const override;
    bool complete(int& count, QStringList& notes) override;
    bool undoRecorded(int& count, QStringList& notes) override;
    bool settle(QStringList& notes) override;

    QStringList notes() const override { return m_notes; }

private:
    // What an undo could not put back: a failed rename or removal leaves the
    // run's files there; a name whose earlier file is gone keeps the run's.
    struct UndoResult {
        bool failed = false;
        QStringList notBack;
    };
    QString listName() const;
    // Where the court folder is now: its place, or beside it under the name
    // the user gave it while the run was stopped.
    QString folderNow() const;
    QString asideOf(const QString& folder, const Rename& r) const;
    QString droppedOf(const QString& folder, const Rename& r) const;
    QString markerOf(const QString& folder, const Rename& r) const;
    // The run's file of `r` is under its final name in `folder`.
    bool renamedIn(const QString& folder, const Rename& r) const;
    void switchRenames(const RenameList& list, int& count, QStringList& notes);
    UndoResult undoRenames(const QString& folder, const RenameList& list) noexcept;
    bool allSwitched(const RenameList& list) const;
    // Removes the list and the earlier files and markers it kept; false
    // when one of them stays.
    bool drop(const QString& folder, const RenameList& list) noexcept;
    // The renamed folder's set moved into the court folder, made again.
    void completeMoved(const QString& renamed, int& count, QStringList& notes);

    // The recorded bytes of `name` in the new set or in the previous one;
    // null where the set has no such file, or the record is older.
    const FileContent* freshOf(const QString& name) const;
    const FileContent* previousOf(const QString& name) const;
    bool knowsContent() const { return !m_fresh.empty() || !m_previous.empty(); }
    // The court folder is seen where it is: not on another filesystem than
    // the run saw, unless it holds the run's list or a set.
    bool seenAt(const QString& folder) const;
    // Whether every file of the new set is in `folder` (under its final
    // name or its staged one), and every file of the previous set (under its
    // final name, or where the switch keeps it).
    bool freshWhole(const QString& folder) const;
    bool previousWhole(const QString& folder) const;

    QStringList m_notes;
    std::vector<FileContent> m_fresh;
    std::vector<FileContent> m_previous;
    bool m_mountPoint = false;   // the court folder was a mount point at the preparation

    QString m_list;
    staging::FolderId m_courtId;   // recorded by prepare(); invalid in an older record
};

} // namespace volda::exportrun
