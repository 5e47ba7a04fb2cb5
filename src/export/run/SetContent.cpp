#include "export/run/SetContent.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>

#include "platform/fs/NativeName.h"

namespace volda::exportrun {

namespace {

// Whether a regular file is at `path`, and its size.
std::optional<qint64> regularSize(const QString& path)
{
    struct stat st {};
    if (::lstat(fs::nativeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return qint64(st.st_size);
}

std::optional<QByteArray> hashOf(const QString& path)
{
    // O_NOFOLLOW | O_NONBLOCK: a link or a FIFO put there since is not read.
    const int fd = ::open(fs::nativeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), std::size_t(buffer.size()));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        hash.addData(QByteArrayView(buffer.constData(), got));
    }
    ::close(fd);
    return hash.result().toHex();
}

const FileContent* named(const std::vector<FileContent>& set, const QString& name)
{
    for (const FileContent& c : set)
        if (c.name == name)
            return &c;
    return nullptr;
}

} // namespace

QByteArray FileContent::text() const
{
    return QByteArray::number(size) + '\t' + hash + '\t' + fs::nativeName(name);
}

std::optional<FileContent> FileContent::parse(const QByteArray& text)
{
    const qsizetype a = text.indexOf('\t');
    const qsizetype b = a < 0 ? -1 : text.indexOf('\t', a + 1);
    if (b < 0)
        return std::nullopt;
    bool ok = false;
    FileContent c;
    c.size = text.left(a).toLongLong(&ok);
    c.hash = text.mid(a + 1, b - a - 1);
    c.name = fs::fromNativeName(text.mid(b + 1));
    if (!ok || c.size < 0 || c.hash.size() != 64 || c.name.isEmpty())
        return std::nullopt;
    return c;
}

std::optional<FileContent> contentOf(const QString& path, const QString& name)
{
    const std::optional<qint64> size = regularSize(path);
    if (!size)
        return std::nullopt;
    const std::optional<QByteArray> hash = hashOf(path);
    if (!hash)
        return std::nullopt;
    return FileContent{name, *size, *hash};
}

bool holdsContent(const QString& path, const FileContent& c)
{
    const std::optional<qint64> size = regularSize(path);
    if (!size || *size != c.size)
        return false;
    const std::optional<QByteArray> hash = hashOf(path);
    return hash && *hash == c.hash;
}

SetsHeld setsHeld(const QString& folder, const std::vector<FileContent>& fresh,
                  const std::vector<FileContent>& previous)
{
    const auto at = [&](const QString& name) {
        return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
    };
    bool isNew = true, isPrevious = true, anyFile = false;
    // Each name once: a name of both sets holds one file.
    QStringList names;
    for (const FileContent& c : fresh)
        names << c.name;
    for (const FileContent& c : previous)
        if (!names.contains(c.name))
            names << c.name;
    for (const QString& name : names) {
        const QString path = at(name);
        const bool there = regularSize(path).has_value();
        anyFile = anyFile || there;
        const FileContent* n = named(fresh, name);
        const FileContent* p = named(previous, name);
        const bool matchesNew = there && n && holdsContent(path, *n);
        const bool matchesPrevious =
            there && p && (n && p->size == n->size && p->hash == n->hash ? matchesNew : holdsContent(path, *p));
        isNew = isNew && (n ? matchesNew : !there);
        isPrevious = isPrevious && (p ? matchesPrevious : !there);
    }
    if (isNew && isPrevious)
        return anyFile ? SetsHeld::Both : SetsHeld::NoSetFile;
    if (isNew)
        return SetsHeld::New;
    if (isPrevious)
        return SetsHeld::Previous;
    return anyFile ? SetsHeld::Mixed : SetsHeld::NoSetFile;
}

} // namespace volda::exportrun
