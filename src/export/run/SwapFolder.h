#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QByteArray>

#include "export/run/RunErrors.h"
#include "export/run/SetContent.h"
#include "export/run/StagedFolder.h"
#include "export/run/StagingCommon.h"

namespace volda::exportrun {

// The manifest of a swapped set: its run, its files and the old set's files
// it drops. In a staged folder it says the set is whole; once the folder is
// switched it stays in the court folder until the run's record is closed.
struct Manifest {
    static const QString& fileName();   // ".volda-publica-pronta"

    bool present = false;
    QString id;
    QStringList set;        // the set's file names
    QStringList replaced;   // names of the old set that leave with it
    // The files of both sets as the preparation found them (the staged
    // set's, and the old set's under either list's names): a file under
    // such a name that is none of them is a user's. An older manifest has
    // none, and its names alone tell.
    bool identified = false;
    std::vector<staging::FileId> files;
    // Both sets by their bytes (what the resolution decides on): the new
    // set's files and the old set's that leave with it. An older manifest
    // has none.
    std::vector<FileContent> fresh;
    std::vector<FileContent> previous;

    // (List mode) the court folder was a mount point when the switch was
    // prepared: the same place no longer one is a share not mounted.
    bool mountPoint = false;

    bool hasContent() const { return !fresh.empty() || !previous.empty(); }
    // Both sets' contents read from `staged` (the new set's names) and
    // `court` (the old set's, as they are there now).
    void readContent(const QString& staged, const QString& court);

    // The manifest in `folder`: never anything but a regular file.
    static Manifest read(const QString& folder);
    static Manifest parse(const QByteArray& text);
    QByteArray text() const;
    bool isOf(const QString& runId) const { return present && id == runId; }
    // A name of either set (the case not told apart).
    bool names(const QString& name) const;
    // Whether the file at `path`, under a name of the sets, is one of their files.
    bool isSetFile(const QString& path) const;
};

// A court folder staged in a hidden sibling folder and switched with it in
// one call (RENAME_EXCHANGE): at every instant the court folder holds one
// run's set. The user's files are carried in as hard links, sub-folders by
// rename just before the swap; the old folder gives back the user's
// entries once the swap is complete.
class SwapFolder final : public StagedFolder {
public:
    SwapFolder(QString court, QString staging, QString id);

    // The hidden sibling folder run `id` stages `court` in, made with the
    // court folder's owner, mode and extended attributes (which the swap
    // hands over); empty when the folder cannot be swapped.
    static QString makeStaging(const QString& court, const QString& id);
    // Drops what unrecorded runs left beside and in `folder` for the swap;
    // returns where a user's entries wait.
    static QStringList tidy(const QString& folder, const std::function<bool(const QString&)>& waits);

    // A recorded switch's folders as the preparation found them, and its set.
    void setRecorded(staging::FolderId court, staging::FolderId staged, Manifest set)
    {
        m_courtId = court;
        m_stagedId = staged;
        m_recorded = std::move(set);
    }

    QString stagedPath(const QString& finalPath) const override;
    bool prepare(const std::vector<StagedFile>& files, const std::vector<QString>& replaced) override;
    void commit() override;
    void undo() noexcept override;
    void dropOld(QStringList& notes) noexcept override;
    void finish() noexcept override;
    void discard() noexcept override;
    QString recordLine() const override;

    FolderSeen observe() const override;
    QString unseen() const override;
    void checkWhole() const override;
    bool complete(int& count, QStringList& notes) override;
    bool settle(QStringList& notes) override;
    bool undoRecorded(int& count, QStringList& notes) override;

private:
    // What the folders hold now, by the sets' content.
    struct Look {
        std::optional<SetsHeld> court;    // at the court folder's place
        std::optional<SetsHeld> staged;   // at the staged folder's name
        QString at;                       // where the court folder is: its place, or a folder beside holding a set
        std::optional<SetsHeld> there;    // what `at` holds
        bool otherFilesystem = false;     // its place shows another filesystem, holding neither set
    };
    Look look() const;
    // The swap of a recorded switch (either way), after the carry; throws
    // what `fail` makes of the cause.
    void swapRecorded(int& count, RunFileError (*fail)(const QString& court, const QString& cause));
    // Whether the recorded switch was made, as the folders' identities say
    // (an older record: the court folder's manifest); `setAt` receives where
    // the folder with the run's set is, when it is seen.
    bool switchedNow(QString* setAt = nullptr) const;
    // The run's set and the old set it drops: the record's (the manifests
    // in the folders are a second witness, which a cleaner may remove).
    Manifest setOf(const QString& folder) const;
    // The court folder renamed beside its place (by the sets' content; an
    // older record by its identity); with `previousOnly`, one that holds the
    // previous set.
    QString renamedBeside(bool previousOnly) const;

    QString m_staging;
    // Recorded before the switch (invalid in an older record, whose switch
    // the manifest alone tells): the court folder and the staged one.
    staging::FolderId m_courtId;
    staging::FolderId m_stagedId;
    Manifest m_recorded;
};

} // namespace volda::exportrun
