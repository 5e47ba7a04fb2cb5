/*
 * Reads a name's inode flags through a descriptor; a name that cannot be opened or queried counts
 * as unprotected.
 */
#include "platform/fs/Protection.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QFile>

#include "platform/fs/NativeName.h"

namespace volda::fs {

bool isChangeProtected(const QString& path)
{
    // O_NONBLOCK keeps a FIFO without a writer from holding the open.
    const int fd = ::open(nativeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    const bool held = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL));
    ::close(fd);
    return held;
}

} // namespace volda::fs
