#include "support/FileAttributes.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QFile>

namespace volda::test {

namespace {

bool setFlag(const QString& path, int flag, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | flag) : (flags & ~flag);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool setImmutable(const QString& path, bool on)
{
    return setFlag(path, FS_IMMUTABLE_FL, on);
}

bool setAppendOnly(const QString& path, bool on)
{
    return setFlag(path, FS_APPEND_FL, on);
}

} // namespace volda::test
