/*
 * Opens or reads a name only when it leads to a regular file, and otherwise reports what is there.
 * The name is examined first as an entry, then through any link, and once more on the opened
 * descriptor, since it may change hands in between. readRegularFile builds on openRegularFile and
 * passes its refusals on.
 */
#include "platform/fs/RegularFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs/AtomicFileWriter.h"
#include "platform/fs/NativeName.h"

namespace volda::fs {

namespace {

using Outcome = RegularFileRead::Outcome;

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

RegularFileOpen refused(Outcome outcome, const QString& what)
{
    return {outcome, nullptr, what};
}

RegularFileOpen notAFile(const QString& kind, bool throughLink)
{
    return refused(Outcome::NotAFile, throughLink ? QStringLiteral("um vínculo simbólico para ") + kind : kind);
}

RegularFileOpen failed(int errorNumber)
{
    return refused(Outcome::Failed, fileErrorReason(errorNumber));
}

} // namespace

RegularFileOpen openRegularFile(const QString& path)
{
    const QByteArray name = nativeName(path);
    struct stat entry {};
    // lstat sees the link itself, so a missing name stays apart from a link to nothing. The
    // default RegularFileOpen already means Missing.
    if (::lstat(name.constData(), &entry) != 0)
        return errno == ENOENT ? RegularFileOpen{} : failed(errno);
    const bool link = S_ISLNK(entry.st_mode);
    struct stat target = entry;
    // Only ENOENT means a dangling link; a link loop, for instance, is reported as a failure.
    if (link && ::stat(name.constData(), &target) != 0) {
        if (errno == ENOENT)
            return refused(Outcome::DanglingLink, QStringLiteral("um vínculo simbólico para um caminho que não existe"));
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
        // Saved first, because close may overwrite errno.
        const int e = errno;
        ::close(fd);
        return failed(e);
    }
    if (!S_ISREG(opened.st_mode)) {
        ::close(fd);
        return notAFile(kindOf(opened.st_mode), link);
    }
    auto file = std::make_unique<QFile>(path);
    // From here the QFile closes the descriptor; if it refuses it, no errno is relied on and EIO
    // stands in.
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failed(EIO);
    }
    return {Outcome::Read, std::move(file), {}};
}

RegularFileRead readRegularFile(const QString& path)
{
    RegularFileOpen opened = openRegularFile(path);
    if (opened.outcome != Outcome::Read)
        return {opened.outcome, {}, opened.what};
    RegularFileRead read{Outcome::Read, {}, {}};
    // Borrowed from `opened.file`, which must outlive the loop and closes it on return.
    const int fd = opened.file->handle();
    char buf[65536];
    for (;;) {
        // A file of 100000 bytes may arrive as 65536, then 34464, then 0 for the end. Shorter
        // reads are fine too, and an interrupted one is repeated.
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            read.bytes.append(buf, n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            // Bytes gathered so far are dropped, so a partial file is not taken for a whole one.
            return {Outcome::Failed, {}, fileErrorReason(errno)};
        }
    }
    return read;
}

} // namespace volda::fs
