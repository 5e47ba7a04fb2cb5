/*
 * Finds files whose names differ from the wanted ones only in case. The exact path is tried first,
 * so folders are listed only after a miss; whole paths are then walked component by component,
 * each match becoming the folder for the next.
 */
#include "platform/fs/FindFile.h"

#include <QStringList>

#include "platform/fs/NativeName.h"

namespace volda::fs {

namespace {

QString joinPath(const QString& folder, const QString& name)
{
    // An added slash would turn a relative name into one under the root.
    if (folder.isEmpty())
        return name;
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// Name of the entry of `folder` equal to `name` but for case, or empty.
QString matchEntry(const QString& folder, const QString& name)
{
    const QStringList entries = namesOnDisk(folder.isEmpty() ? QStringLiteral(".") : folder);
    // The list is sorted, so of "DADOS" and "Dados" the first is taken.
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return {};
}

} // namespace

QString findFileIgnoringCase(const QString& folder, const QString& fileName)
{
    if (fileName.isEmpty())
        return {};
    const QString exact = joinPath(folder, fileName);
    if (existsFollowed(exact))
        return exact;
    const QString found = matchEntry(folder, fileName);
    return found.isEmpty() ? QString() : joinPath(folder, found);
}

QString resolvePathIgnoringCase(const QString& path)
{
    if (path.isEmpty() || existsFollowed(path))
        return path;
    const bool absolute = path.startsWith(u'/');
    const bool trailing = path.endsWith(u'/') && path.size() > 1;
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    bool matching = true;
    for (const QString& part : parts) {
        QString next = joinPath(current, part);
        // After one component fails, the rest are joined unchecked. With only "dados" on disk,
        // "DADOS/Novo/A.ini" becomes "dados/Novo/A.ini".
        if (matching && !existsFollowed(next)) {
            const QString found = matchEntry(current, part);
            if (found.isEmpty())
                matching = false;
            else
                next = joinPath(current, found);
        }
        current = next;
    }
    if (trailing)
        current += u'/';
    return current;
}

QString pathInFolderIgnoringCase(const QString& folder, const QString& fileName)
{
    return resolvePathIgnoringCase(joinPath(folder, fileName));
}

} // namespace volda::fs
