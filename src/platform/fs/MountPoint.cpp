/*
 * Tells mount roots from other names, and uses that to explain an EBUSY failure; other errors get
 * the general reason for their number.
 */
#include "platform/fs/MountPoint.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>

#include "platform/fs/AtomicFileWriter.h"
#include "platform/fs/NativeName.h"

namespace volda::fs {

bool isMountPoint(const QString& path)
{
    struct statx stx {};
    if (::statx(AT_FDCWD, nativeName(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &stx) != 0)
        return false;
    // The mask says whether the attribute is reported at all; a clear mask bit gives false.
    return (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

QString fileErrorReason(int errorNumber, const QString& path)
{
    if (errorNumber == EBUSY && isMountPoint(path))
        return QStringLiteral("é um ponto de montagem (outro disco ou pasta está montado nesse nome)");
    return fileErrorReason(errorNumber);
}

} // namespace volda::fs
