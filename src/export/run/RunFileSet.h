#pragma once

#include <vector>

#include <QString>

namespace volda::exportrun {

// The files of one court-file run. Each file (and each document beside the
// files) is written under a name of this run only, hidden in its final
// folder; publish() gives them their final names together when the run
// completes. A run that is cancelled, fails or is killed publishes nothing,
// so the folder keeps the files of the previous run whole. A run that
// writes only some files replaces only those.
//
// publish() first writes, in each folder, the list of its renames; a kill
// during the renames leaves that list, and the next run in the folder
// (tidyFolder) completes them: a folder never holds half of two runs.
class RunFileSet {
public:
    RunFileSet();
    ~RunFileSet();
    RunFileSet(const RunFileSet&) = delete;
    RunFileSet& operator=(const RunFileSet&) = delete;

    // Where this run writes the file of `finalPath`. The same path asked
    // twice gets the same answer.
    QString stagedPath(const QString& finalPath);
    // True when the run already writes a file of that final name (the case
    // of a name is not told apart: the court reads these folders on Windows).
    bool holds(const QString& finalPath) const;
    // The status-list row that shows the file (the file joins the set).
    void setRow(const QString& finalPath, int row);
    // Rows of the files this run wrote and did not publish.
    std::vector<int> rows() const;

    // Gives every staged file its final name. Throws RunFileError naming the
    // file and the reason; what was renamed before stays (the list left in
    // the folder lets the next run finish it).
    void publish();
    // Removes the staged files; never throws.
    void discard() noexcept;
    bool isPublished() const { return m_published; }
    bool isEmpty() const { return m_files.empty(); }

    // Before a run writes into `folder`, with the folder's run lock held:
    // completes a publish a killed run left half done and removes every
    // file an unfinished run left, whatever its age.
    static void tidyFolder(const QString& folder);
    // A name this frame gives to files not yet published.
    static bool isRunTemporary(const QString& fileName);

    // Tests only: called before each rename of publish() with the count of
    // files already renamed (a kill at a chosen point).
    using PublishHook = void (*)(int renamed);
    static void setPublishHook(PublishHook hook);

private:
    struct File {
        QString finalPath;
        QString stagedPath;
        int row = -1;
    };
    QString m_id;
    std::vector<File> m_files;
    bool m_published = false;
};

} // namespace volda::exportrun
