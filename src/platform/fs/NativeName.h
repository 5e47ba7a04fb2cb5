#pragma once

#include <QByteArray>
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

} // namespace volda::fs
