#pragma once

#include <optional>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include "export/run/RunErrors.h"
#include "export/run/SetContent.h"
#include "platform/fs/NativeName.h"

// What both ways of staging a court folder (the swap of a hidden sibling
// folder, the list of renames inside the folder) stand on: the frame's
// hidden names, the file-system calls they make and the texts they say.
namespace volda::exportrun::staging {

// Marks a name of a run's hidden file or folder; the run's name follows.
inline const QString kStagedMark = QStringLiteral(".volda-run-");
inline const QString kListPrefix = QStringLiteral(".volda-publica-");
inline const QString kListSuffix = QStringLiteral(".lst");

// The run a hidden name belongs to; empty for none.
QString runOfName(const QString& name);
// A name of the frame's own in a court folder (a run's hidden file or
// folder, a list, the manifest, the lock file): never carried, never a user's.
bool isRunOwn(const QString& name);
// Moves the entry at `path` into `folder` under `name`, or, where the folder
// (or `alsoTaken`) holds that name (the case not told apart), under the
// next free one ("ata_2.pdf", "anexos_2"), never over a name made
// meanwhile; the name it took, empty when it could not go.
QString moveUnderFreeName(const QString& path, const QString& folder, const QString& name, bool isFolder,
                          const QStringList& alsoTaken = {});
// Whether run `id` was named for another database than `tag` (an older
// run's name, or an empty tag, names none: it is taken as this one's).
bool ofAnotherDatabase(const QString& id, const QString& tag);
// A hidden name of run `id` in `folder` for a file of `finalName`.
QString hiddenName(const QString& folder, const QString& finalName, const QString& id, const char* suffix);

// lstat: a symbolic link is not followed.
bool exists(const QString& path);
bool isDirectory(const QString& path);
// Data of a folder's names on disk; 0 or the error.
int syncFolder(const QString& path);
// Every name in a folder, hidden ones included, "." and ".." not; a name
// that is not UTF-8 is held so that native() gives its bytes back
// (fs::fromNativeName). A user's entry is named to the system only so.
QStringList namesIn(const QString& folder);
// Names compared as the court reads them (on Windows): case not told apart.
bool containsName(const QStringList& names, const QString& name);

inline QByteArray native(const QString& path) { return fs::nativeName(path); }
// A path or name in a text (a byte that is not UTF-8 as its cp1252 character).
inline QString shown(const QString& path) { return fs::shownName(QDir::toNativeSeparators(path)); }
// Joined as they are: QDir would clean what it does not read.
inline QString in(const QString& folder, const QString& name)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}
inline QString parentOf(const QString& path) { return QFileInfo(path).absolutePath(); }

// A line of a run's record: its fields joined by tabs, each escaped so
// that any path round-trips (a tab, a line break, a backslash; a byte of a
// name that is not UTF-8, held as a lone surrogate by namesIn()).
QString recordLine(const QStringList& fields);
// The fields of such a line; nullopt when an escape is broken.
std::optional<QStringList> recordFields(const QString& line);

// What identifies a folder while it exists, whatever its name: the court
// folder and a staged folder are recorded by it before the switch, so that
// the switch and a renamed folder are proved by the folders themselves.
struct FolderId {
    quint64 dev = 0;
    quint64 ino = 0;
    // When the folder was made (ns), where the filesystem says: an inode
    // number a removed folder freed is soon given to the next one made.
    qint64 bornNs = 0;

    bool valid() const { return ino != 0; }
    // The same folder; a birth time only one side knows is not compared.
    bool operator==(const FolderId& o) const
    {
        return dev == o.dev && ino == o.ino && (bornNs == 0 || o.bornNs == 0 || bornNs == o.bornNs);
    }
    QString text() const;                          // "dev:ino[:born]", empty when not valid
    static FolderId parse(const QString& text);    // invalid for anything else
};
// The folder at `path` (a symbolic link not followed); invalid when no folder is there.
FolderId idOf(const QString& path);
// Tests only: false reads folders as a filesystem without birth times does
// (ext2/ext3, small inodes, NFSv3).
void setBirthTimeRead(bool read);
// Where the folder `id` is now: `near` itself, or a folder beside it (one
// the user renamed) other than `except`; empty when none is it.
QString locate(const QString& near, const FolderId& id, const QString& except = {});

// A folder beside `near` (not `near` itself, `except`, nor a run's hidden
// folder) that holds either set whole, by content: where the user renamed a
// court folder while its run was stopped. Empty when none does.
QString besideHolding(const QString& near, const std::vector<FileContent>& fresh,
                      const std::vector<FileContent>& previous, const QString& except = {});
// Whether `held` is evidence of a set: a set that has files, all there.
bool provesASet(SetsHeld held, const std::vector<FileContent>& fresh, const std::vector<FileContent>& previous);

// What identifies a file (a symbolic link not followed) as a run found it:
// its inode and the time its inode last changed, since a file's inode
// number is given again to the next file made once it is removed.
struct FileId {
    quint64 dev = 0;
    quint64 ino = 0;
    qint64 changedNs = 0;

    bool valid() const { return ino != 0; }
    bool operator==(const FileId&) const = default;
    QString text() const;                        // "dev:ino:ctime", empty when not valid
    static FileId parse(const QString& text);    // invalid for anything else
};
// The file at `path`; invalid when nothing, or a folder, is there.
FileId fileIdOf(const QString& path);

// The tests' publish hook before each step; `count` counts the steps taken.
void step(int& count);
void setPublishHook(void (*hook)(int step));

// A folder stands where a file of the set would go.
RunFileError folderInTheWay(const QString& path);
RunFileError cannotSwitch(const QString& folder, const QString& cause);
// The previous set cannot be put back now; the next run tries again.
RunFileError cannotUndo(const QString& court, const QString& cause);
// The cause of a folder (or file) held by its attributes.
QString heldCause();
// Why a court folder cannot be told from this machine.
QString unseenCause(const QString& court);
// The cause of a recorded switch whose staged files are gone.
QString lostCause();
// The sentence that says where a user's entries wait.
QString waitingText(const QString& staging, const QStringList& left);
// A file of the switch itself (a list or the manifest) in `folder`.
void writePublishing(const QString& path, const QByteArray& bytes, const QString& folder);

} // namespace volda::exportrun::staging
