#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

// File names as the disk holds them. A name need not be UTF-8 (a cp1252
// name from a Windows archive): each byte that is not part of a UTF-8
// sequence is held as the lone surrogate U+DC80..U+DCFF ("surrogate
// escape"), so that the name read goes back to the same bytes.
namespace volda::fs {

// The bytes of `path` for the system calls: UTF-8, an escaped byte as itself.
QByteArray nativeName(const QString& path);
// A name read from the disk, every byte that is not UTF-8 escaped.
QString fromNativeName(const QByteArray& bytes);
// Every name in `folder`, hidden ones included, "." and ".." not, sorted;
// empty when the folder cannot be read.
QStringList namesOnDisk(const QString& folder);
// `path` from the current folder (read as its bytes), its "." parts and
// doubled or final separators dropped, every other byte kept (blanks too);
// ".." is left to the system, which reads it after any link. An absolute
// path is only tidied so.
QString absoluteName(const QString& path);
// Whether `path` holds an escaped byte: Qt's file calls would name another
// file (each such byte as U+FFFD), so only this module's calls reach it.
bool hasEscapedBytes(const QString& path);
// `name` for a text: an escaped byte shown as its cp1252 character.
QString shownName(const QString& name);

// The calls below name a file by the bytes of its escaped name, where Qt's
// own would name another one.
// A folder at `path`, a symbolic link followed.
bool isDirectoryAt(const QString& path);
// Anything at `path` once symbolic links are followed.
bool existsFollowed(const QString& path);
// The size of what is at `path` (links followed); -1 when nothing is.
qint64 sizeAt(const QString& path);
// `path` with every link and "." or ".." resolved; empty when it is not there.
QString canonicalName(const QString& path);
// Opens `path` into `file` as QFile::open(mode) would; the file then has
// no name of its own when `path` holds an escaped byte.
bool openByName(QFile& file, const QString& path, QIODevice::OpenMode mode);
// Removes the file at `path`.
bool removeAt(const QString& path);
// The folder a name read from a cp1252 file (the suite's INI files) names:
// the name itself where it is a folder, else the folder whose name is its
// cp1252 bytes (a name made on another system, stored byte for byte), else
// the name as it is.
QString folderOfCp1252Name(const QString& name);

} // namespace volda::fs
