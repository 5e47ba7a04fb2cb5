#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include "export/run/RunErrors.h"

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
// A hidden name of run `id` in `folder` for a file of `finalName`.
QString hiddenName(const QString& folder, const QString& finalName, const QString& id, const char* suffix);

// lstat: a symbolic link is not followed.
bool exists(const QString& path);
bool isDirectory(const QString& path);
// Data of a folder's names on disk; 0 or the error.
int syncFolder(const QString& path);
// Every name in a folder, hidden ones included, "." and ".." not.
QStringList namesIn(const QString& folder);
// Names compared as the court reads them (on Windows): case not told apart.
bool containsName(const QStringList& names, const QString& name);

inline QByteArray native(const QString& path) { return QFile::encodeName(path); }
inline QString shown(const QString& path) { return QDir::toNativeSeparators(path); }
inline QString in(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }
inline QString parentOf(const QString& path) { return QFileInfo(path).absolutePath(); }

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
// The cause of a recorded switch whose staged files are gone.
QString lostCause();
// The sentence that says where a user's entries wait.
QString waitingText(const QString& staging, const QStringList& left);
// A file of the switch itself (a list or the manifest) in `folder`.
void writePublishing(const QString& path, const QByteArray& bytes, const QString& folder);

} // namespace volda::exportrun::staging
