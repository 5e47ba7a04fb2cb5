#pragma once

#include <map>
#include <vector>

#include <QString>
#include <QStringList>

namespace volda::exportrun {

// The files of one court-file run. Each file (and each document beside the
// files) is written where the court folder does not show it, and the run
// publishes them together at its end, so a run that is cancelled, fails or
// is killed leaves the previous set whole.
//
// Where the folder's parent takes it, the run writes into a hidden sibling
// folder and publish swaps that folder with the court folder in one call
// (RENAME_EXCHANGE): at every instant the court folder holds one run's set.
// Files of the court folder that the run does not replace (the rest of a
// partial run's set, a user's own notes) are carried into the new folder as
// hard links first. Where the swap cannot be had (a folder that is a mount
// point, a filesystem that refuses the exchange or the links, a folder that
// holds sub-folders), the files are written under hidden names inside the
// court folder and published through a list of renames that the next run
// completes if this one is killed half-way.
//
// Publishing is two steps: prepare() checks every final name and stages the
// switch (nothing in the court folder changes); commit() switches. Once
// prepared, a killed run's switch is completed by the next run in the folder
// (tidyFolder), so a run that records what it published (the LicitaCon
// marking) commits that record between the two steps.
class RunFileSet {
public:
    RunFileSet();
    ~RunFileSet();
    RunFileSet(const RunFileSet&) = delete;
    RunFileSet& operator=(const RunFileSet&) = delete;

    // Where this run writes the file of `finalPath` (whose folder exists).
    // The same path asked twice gets the same answer.
    QString stagedPath(const QString& finalPath);
    // True when the run already writes a file of that final name (the case
    // of a name is not told apart: the court reads these folders on Windows).
    bool holds(const QString& finalPath) const;
    // The status-list row that shows the file (the file joins the set).
    void setRow(const QString& finalPath, int row);
    // Rows of the files this run wrote and did not publish.
    std::vector<int> rows() const;
    // A file of the folder's current set that this run's set replaces: it
    // leaves the folder with the old set even when this run does not write
    // that name (a document no record names any more).
    void replaces(const QString& finalPath);

    // Checks every final name (no folder in the way, the folders writable)
    // and stages the switch. Throws RunFileError naming the name and the
    // reason; the court folders are then as they were and discard() drops
    // the run's files.
    void prepare();
    // What commit() does when a switch fails.
    enum class OnFailure {
        Undo,            // put back what was switched: the folders keep the previous set
        KeepForNextRun,  // leave the prepared switch for the next run to complete
    };
    // Switches every folder. Throws RunFileError (keptPrevious() says whether
    // the folders hold the previous set whole) after doing what `onFailure` says.
    void commit(OnFailure onFailure);
    // prepare() and commit(Undo).
    void publish();
    // Removes the staged files and an unswitched preparation; never throws.
    void discard() noexcept;
    // A new run on the same set: what an earlier run left unpublished goes
    // (as discard()) and the set starts empty, under a name of its own.
    void restart() noexcept;
    bool isPublished() const { return m_state == State::Published; }
    bool isEmpty() const { return m_files.empty(); }

    // Before a run writes into `folder`, with the folder's run lock held:
    // completes a switch a killed run had prepared and removes every file
    // and folder an unfinished run left, whatever its age.
    static void tidyFolder(const QString& folder);
    // A name this frame gives to files and folders not yet published.
    static bool isRunTemporary(const QString& fileName);

    // Tests only: called before each step of prepare() and commit() with the
    // count of steps already taken (a kill at a chosen point).
    using PublishHook = void (*)(int step);
    static void setPublishHook(PublishHook hook);
    // Tests only: when true, the exchange is not tried (a filesystem that
    // refuses it) and the folders are staged in place.
    static void setExchangeRefused(bool refused);

private:
    struct File {
        QString finalPath;
        QString stagedPath;
        QString folderKey;
        int row = -1;
        bool switched = false;
        bool hadFinal = false;   // the folder held a file of that name
    };
    // One court folder of the run and how its files are staged.
    struct Folder {
        QString key;         // the folder as the run names it
        QString path;        // the court folder, without symbolic links
        QString staging;     // hidden sibling folder; empty when staged in place
        QString list;        // in place: the list of renames, once prepared
        std::vector<QString> replaced;   // names of the old set this run drops
        bool switched = false;
    };
    enum class State { Writing, Prepared, Published, LeftForNextRun };

    Folder& folderOf(const QString& finalPath);
    void stageInPlace(Folder& folder);
    void prepareExchange(Folder& folder);
    void prepareList(Folder& folder);
    void commitFolder(Folder& folder);
    void undoFolder(Folder& folder) noexcept;
    std::vector<File*> filesOf(const Folder& folder);
    // The final names of the folder's files that take part.
    QStringList namesOf(const Folder& folder);
    // A hidden name of this run in `folder` for a file of `finalName`.
    QString hiddenName(const QString& folder, const QString& finalName, const char* suffix) const;

    QString m_id;
    std::vector<File> m_files;
    std::map<QString, Folder> m_folders;   // by the folder as the run names it
    State m_state = State::Writing;
};

} // namespace volda::exportrun
