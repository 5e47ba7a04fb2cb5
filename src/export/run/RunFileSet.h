#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "export/run/ContentReader.h"
#include "export/run/RunDecision.h"
#include "export/run/StagedFolder.h"

namespace volda::exportrun {

// The files of one court-file run. Each file (and each document beside the
// files) is written where the court folder does not show it, and the run
// publishes them together at its end, so a run that is cancelled, fails or
// is killed leaves the previous set whole.
//
// Where the folder's parent takes it, the run writes into a hidden sibling
// folder (given the court folder's owner, mode and extended attributes, ACLs
// included) and publish swaps that folder with the court folder in one call
// (RENAME_EXCHANGE): at every instant the court folder holds one run's set.
// Files of the court folder that the run does not replace (the rest of a
// partial run's set, a user's own notes) are carried into the new folder as
// hard links, its sub-folders by rename just before the swap (put back when
// the switch is undone). Where the swap cannot be had (a folder that is a
// mount point, a filesystem that refuses the exchange, the links or the
// attributes), the files are written under hidden names inside the court
// folder and published through a list of renames. Each court folder's way
// is a StagedFolder (SwapFolder, ListFolder); this class keeps the files.
//
// Publishing is three steps. prepare() checks every final name and that the
// switch can be made (the folder can be renamed or written, no file of the
// set is held), stages the switch and syncs it to disk: nothing in the court
// folder changes. A run that records what it publishes (the database's
// record of the run, the LicitaCon marking) commits that record next, with
// switchRecord(); commit() then switches, and finish() removes the switch's
// own marks once the record says the folders are switched (the record
// closes after, when the run ends). A later run resolves a recorded
// switch that a stop left unfinished (resolve(): completed or undone), and
// tidyFolder() drops whatever an unrecorded run left: a staged set whose
// record never committed is never published. No step ever deletes a file the
// run did not write: files a user puts into the folder at any point stay.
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
    // The file of `finalPath` is written whole where stagedPath() said: its
    // content is read now, in the background, rather than at the publication.
    void written(const QString& finalPath);
    // Waits for the reads begun ahead (written(), replaces()) to end: from
    // then on the folders are read only by what comes after.
    void settleReads();
    // Rows of the files this run wrote and did not publish.
    std::vector<int> rows() const;
    // A file of the folder's current set that this run's set replaces: it
    // leaves the folder with the old set even when this run does not write
    // that name (a document no record names any more).
    void replaces(const QString& finalPath);

    // Checks every final name and that each folder can be switched, stages
    // the switch and syncs it. Throws RunFileError naming the folder or file
    // and the reason; the court folders are then as they were and discard()
    // drops the run's files.
    void prepare();
    // What commit() does when a switch fails.
    enum class OnFailure {
        Undo,            // put back what was switched: the folders keep the previous set
        KeepForNextRun,  // leave the prepared switch for the next run to resolve
    };
    // Switches every folder. Throws RunFileError (keptPrevious() says whether
    // the folders hold the previous set whole) after doing what `onFailure` says.
    void commit(OnFailure onFailure);
    // Removes the marks of a committed switch; never throws.
    void finish() noexcept;
    // prepare(), commit(Undo) and finish(): a run that records nothing.
    void publish();
    // Removes the staged files and an unswitched preparation; never throws.
    void discard() noexcept;
    // A prepared switch that a later run resolves (its record stays): this
    // object forgets it.
    void leaveForNextRun() noexcept;
    // A new run on the same set: what an earlier run left unpublished goes
    // (as discard()) and the set starts empty, under a name of its own.
    void restart() noexcept;
    bool isPublished() const { return m_state == State::Published; }
    bool isLeftForNextRun() const { return m_state == State::LeftForNextRun; }
    bool isEmpty() const { return m_files.empty(); }
    // What the published switch tells the user (a user's entry that went
    // back into the folder under another name, or waits beside it, or a
    // file saved under a name of the set while the run went, kept beside).
    const QStringList& said() const { return m_said; }

    // The database the run's records go to (RunRecord::databaseTag): its
    // name then carries it. Starts the set again (restart()).
    void setDatabase(const QString& tag);
    // The run's name in its hidden files and in its record.
    const QString& id() const { return m_id; }
    // After prepare(): the switch as the run's record keeps it (text), for
    // resolve() by a later run.
    QString switchRecord() const;

    // A later run's resolution of a recorded switch that was not finished,
    // decided from what is there, never from what is missing.
    enum class Resolution { Complete, Undo };
    // Complete: every folder must hold the run's manifest (switched) or its
    // whole staged set (its staged folder or its list); what is left is
    // switched. Throws RunFileError naming the folder and the cause when a
    // folder has neither or cannot take the set; the caller then undoes.
    // Returns whether a folder was switched now.
    // Undo: every folder gets the previous set back, and the user's entries
    // carried into a staged folder go back too. Throws RunFileError
    // (keptPrevious() false) naming the folder, and where the user's
    // entries wait, when that cannot be done now; the next run tries again.
    // `notes` receives what the user is told besides (a folder made again,
    // one that keeps the run's set because the previous one is gone).
    // `back` (Undo) receives the folders that hold the previous set again.
    static bool resolve(const QString& record, Resolution how, QStringList* notes = nullptr,
                        QStringList* back = nullptr);
    // What each folder of a record holds now (its sets known by their bytes),
    // for the decision of what to do with the record's run.
    static std::vector<FolderSeen> observe(const QString& record);
    // The record's folders that cannot be told from this machine, each with
    // why (StagedFolder::unseen()): a record is resolved only where none is.
    static QStringList unseenFolders(const QString& record);
    // After a switch that is complete: the old folders give back the user's
    // entries and go, and the switch's manifest and lists go. False (and
    // `notes` says where) while an entry of the user's waits beside a folder.
    static bool settle(const QString& record, QStringList* notes = nullptr);
    // The run's own switch was undone through its record (resolve(Undo)):
    // its folders are as before, and discard() drops what is left.
    void undoneByRecord() noexcept;
    // The court folders a record names (those it switches, or those of a
    // run that had not prepared its switch), and the run it names.
    static QStringList foldersOf(const QString& record);
    // The record's folders where its run left something of its own (before
    // they are tidied).
    static QStringList foldersWithTracesOf(const QString& record);
    // The record of a run at its start: its folders, none staged yet.
    static QString startRecord(const QString& runId, const QStringList& folders);
    // The first line of a record that cannot be read (a field that does not
    // parse, a line of no known kind, no run named); empty when it reads. Such
    // a record is never completed nor closed.
    static QString unreadable(const QString& record);
    // Whether the record holds a prepared switch.
    static bool switches(const QString& record);
    static QString runOf(const QString& record);

    // Before a run writes into `folder`, with the folder's run lock held and
    // the recorded switches resolved: drops what an unfinished run left there
    // (its staged files and folders, the marks of its switch, a lock file no
    // process holds) unless `recorded(runId)` says that run's record still
    // waits; never removes a file that run did not write.
    // Returns where a user's entries wait that could not go back.
    static QStringList tidyFolder(const QString& folder,
                                  const std::function<bool(const QString& runId)>& recorded = {});
    // A name this frame gives to files and folders not yet published.
    static bool isRunTemporary(const QString& fileName);

    // Tests only: called before each step of prepare(), commit() and the
    // resolutions with the count of steps already taken (a kill at a chosen
    // point).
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
    };
    // One court folder of the run and how its files are staged.
    struct Folder {
        QString key;   // the folder as the run names it
        std::unique_ptr<StagedFolder> staged;
        std::vector<QString> replaced;   // names of the old set this run drops
    };
    enum class State { Writing, Prepared, Published, LeftForNextRun };

    Folder& folderOf(const QString& finalPath);
    // A folder that cannot be swapped after all goes to the list of renames.
    void stageInPlace(Folder& folder);
    std::vector<File*> filesOf(const Folder& folder);
    std::vector<StagedFile> stagedFilesOf(const Folder& folder);

    QString m_database;
    QString m_id;
    std::vector<File> m_files;
    std::map<QString, Folder> m_folders;   // by the folder as the run names it
    QStringList m_said;
    State m_state = State::Writing;
    // Reads the sets' files while the run writes (the court folder's
    // current file under each name as soon as the run names it).
    ContentReader m_reader;
};

} // namespace volda::exportrun
