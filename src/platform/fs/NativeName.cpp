/*
 * Carries file names between the disk's bytes and QString without loss, and makes file calls on
 * them. Names read from the system pass through fromNativeName, which turns bytes outside valid
 * UTF-8 into lone surrogates; nativeName turns those back into the same bytes before each system
 * call. Both must use the same mapping, or a listed name could no longer be opened.
 */
#include "platform/fs/NativeName.h"

#include <algorithm>
#include <cerrno>

#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text/Cp1252.h"

namespace volda::fs {

namespace {

// A lone low surrogate of the escaped range at `i` (the second half of a
// pair is a character beyond 16 bits).
bool isEscapedByte(const QString& s, qsizetype i)
{
    const char16_t c = s.at(i).unicode();
    return c >= 0xDC80 && c <= 0xDCFF && !(i > 0 && s.at(i - 1).isHighSurrogate());
}

// The length of the valid UTF-8 sequence at `i`; 0 when there is none.
int utf8Length(const QByteArray& b, qsizetype i)
{
    // Past the end this reads 0, which is no continuation byte, so a sequence cut short gives
    // length 0.
    const auto at = [&](qsizetype k) { return k < b.size() ? static_cast<unsigned char>(b[k]) : 0u; };
    const auto cont = [&](qsizetype k) { return (at(k) & 0xC0) == 0x80; };
    const unsigned c = at(i);
    if (c < 0x80)
        return 1;
    // 0xC0 and 0xC1 could only begin overlong forms, so they count as invalid.
    if (c >= 0xC2 && c <= 0xDF)
        return cont(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // Neither overlong forms nor surrogates.
        const unsigned n = at(i + 1);
        const bool ok = (c == 0xE0 ? n >= 0xA0 : c == 0xED ? n < 0xA0 : true);
        return ok && cont(i + 1) && cont(i + 2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned n = at(i + 1);
        // After 0xF0 a smaller second byte would be overlong; after 0xF4 a larger one would pass
        // U+10FFFF.
        const bool ok = (c == 0xF0 ? n >= 0x90 : c == 0xF4 ? n < 0x90 : true);
        return ok && cont(i + 1) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    }
    return 0;
}

} // namespace

QByteArray nativeName(const QString& path)
{
    QByteArray out;
    out.reserve(path.size());
    qsizetype from = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isEscapedByte(path, i))
            continue;
        // Text since the last escape is converted as one run, which keeps surrogate pairs whole;
        // the escape then gives one raw byte, U+DCE7 becoming 0xE7.
        out += QStringView(path).mid(from, i - from).toUtf8();
        out += char(path.at(i).unicode() - 0xDC00);
        from = i + 1;
    }
    out += QStringView(path).mid(from).toUtf8();
    return out;
}

QString fromNativeName(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    qsizetype from = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const int len = utf8Length(bytes, i);
        if (len > 0) {
            i += len;
            continue;
        }
        // The bytes 61 E7 6F give "a", U+DCE7, "o": 0xE7 opens a three-byte sequence, but 6F does
        // not continue it. Only the bad byte is skipped, so decoding resumes right after it.
        out += QString::fromUtf8(bytes.mid(from, i - from));
        out += QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes[i])));
        from = ++i;
    }
    out += QString::fromUtf8(bytes.mid(from));
    return out;
}

QStringList namesOnDisk(const QString& folder)
{
    QStringList names;
    DIR* dir = ::opendir(nativeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name != "." && name != "..")
            names << fromNativeName(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

QString absoluteName(const QString& path)
{
    if (path.isEmpty())
        return path;
    QString whole = path;
    if (!path.startsWith(u'/')) {
        QByteArray cwd(4096, '\0');
        // ERANGE means the buffer is too small, so it doubles; on another error the path goes back
        // unchanged, still relative.
        while (!::getcwd(cwd.data(), size_t(cwd.size()))) {
            if (errno != ERANGE)
                return path;
            cwd.resize(cwd.size() * 2);
        }
        whole = fromNativeName(QByteArray(cwd.constData())) + u'/' + path;
    }
    QStringList parts;
    // From "/srv", "./a//../b/" becomes "/srv/a/../b". Removing ".." along with the part before it
    // could name another place when that part is a link.
    for (const QString& part : whole.split(u'/', Qt::SkipEmptyParts))
        if (part != u".")
            parts << part;
    return u'/' + parts.join(u'/');
}

bool hasEscapedBytes(const QString& path)
{
    for (qsizetype i = 0; i < path.size(); ++i)
        if (isEscapedByte(path, i))
            return true;
    return false;
}

QString shownName(const QString& name)
{
    QString out = name;
    // One character replaces one character, so indexes agree; the test reads `name`, which stays
    // unchanged while `out` is edited.
    for (qsizetype i = 0; i < out.size(); ++i)
        if (isEscapedByte(name, i))
            out[i] = text::fromCp1252(char(name.at(i).unicode() - 0xDC00));
    return out;
}

bool isDirectoryAt(const QString& path)
{
    struct stat st;
    return !path.isEmpty() && ::stat(nativeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool existsFollowed(const QString& path)
{
    struct stat st;
    // A dangling link, or a path that may not be searched, also gives false.
    return !path.isEmpty() && ::stat(nativeName(path).constData(), &st) == 0;
}

qint64 sizeAt(const QString& path)
{
    struct stat st;
    return !path.isEmpty() && ::stat(nativeName(path).constData(), &st) == 0 ? qint64(st.st_size) : -1;
}

QString canonicalName(const QString& path)
{
    if (path.isEmpty())
        return {};
    // With a null buffer realpath allocates the result, which must be freed here.
    char* real = ::realpath(nativeName(path).constData(), nullptr);
    if (!real)
        return {};
    const QString name = fromNativeName(QByteArray(real));
    ::free(real);
    return name;
}

bool openByName(QFile& file, const QString& path, QIODevice::OpenMode mode)
{
    // Names without escapes are left to QFile; the others need a descriptor opened by their bytes,
    // with the mode translated into flags.
    if (!hasEscapedBytes(path)) {
        file.setFileName(path);
        return file.open(mode);
    }
    int flags = O_CLOEXEC;
    if (mode & QIODevice::WriteOnly) {
        flags |= (mode & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY;
        if (!(mode & QIODevice::ExistingOnly))
            flags |= O_CREAT;
        if (mode & QIODevice::NewOnly)
            flags |= O_EXCL;
        if (mode & QIODevice::Append)
            flags |= O_APPEND;
        else if ((mode & QIODevice::Truncate) || !(mode & QIODevice::ReadOnly))
            flags |= O_TRUNC;
    } else {
        flags |= O_RDONLY;
    }
    const int fd = ::open(nativeName(path).constData(), flags, 0666);
    if (fd < 0)
        return false;
    // On success `file` owns the descriptor and closes it; on failure it is still ours to close.
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool removeAt(const QString& path)
{
    // unlink removes a symbolic link itself, not its target, and does not remove folders.
    return !path.isEmpty() && ::unlink(nativeName(path).constData()) == 0;
}

QString folderOfCp1252Name(const QString& name)
{
    if (isDirectoryAt(name) || hasEscapedBytes(name))
        return name;
    // A character that cp1252 lacks comes out as '?', and the bytes would then name a different
    // folder.
    for (const QChar c : name)
        if (c.unicode() >= 0x80 && text::toCp1252(c) == '?')
            return name;
    // "Ação" becomes the bytes 41 E7 E3 6F, held as "A", U+DCE7, U+DCE3, "o". An ASCII name comes
    // back equal and was already looked up above.
    const QString bytes = fromNativeName(text::toCp1252(name));
    return bytes != name && isDirectoryAt(bytes) ? bytes : name;
}

} // namespace volda::fs
