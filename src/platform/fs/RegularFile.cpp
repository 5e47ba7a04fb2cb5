#include "platform/fs/RegularFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "platform/fs/AtomicFileWriter.h"

namespace volda::fs {

namespace {

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("uma pasta");
    if (S_ISFIFO(mode))
        return QStringLiteral("um canal (FIFO)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("um dispositivo");
    if (S_ISSOCK(mode))
        return QStringLiteral("um socket");
    return QStringLiteral("uma entrada que não é arquivo");
}

RegularFileRead notAFile(const QString& kind, bool throughLink)
{
    return {RegularFileRead::Outcome::NotAFile, {},
            throughLink ? QStringLiteral("um vínculo simbólico para ") + kind : kind};
}

RegularFileRead failed(int errorNumber)
{
    return {RegularFileRead::Outcome::Failed, {}, fileErrorReason(errorNumber)};
}

} // namespace

RegularFileRead readRegularFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat entry {};
    if (::lstat(name.constData(), &entry) != 0)
        return errno == ENOENT ? RegularFileRead{} : failed(errno);
    const bool link = S_ISLNK(entry.st_mode);
    struct stat target = entry;
    if (link && ::stat(name.constData(), &target) != 0) {
        if (errno == ENOENT)
            return notAFile(QStringLiteral("um caminho que não existe"), true);
        return failed(errno);
    }
    if (!S_ISREG(target.st_mode))
        return notAFile(kindOf(target.st_mode), link);
    // Not blocking: what took the name since the look (a FIFO) must not hold
    // the open; what is opened is looked at again.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return failed(errno);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        const int e = errno;
        ::close(fd);
        return failed(e);
    }
    if (!S_ISREG(opened.st_mode)) {
        ::close(fd);
        return notAFile(kindOf(opened.st_mode), link);
    }
    RegularFileRead read{RegularFileRead::Outcome::Read, {}, {}};
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            read.bytes.append(buf, n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            const int e = errno;
            ::close(fd);
            return failed(e);
        }
    }
    ::close(fd);
    return read;
}

} // namespace volda::fs
