#include "siapc/run/LineSpool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QDir>

#include "siapc/frame/PadErrors.h"

namespace volda::siapc {

namespace {

constexpr qsizetype kFlushAt = 256 * 1024;

// A line is its length in bytes, then its bytes (UTF-8 for a text).
using Length = quint32;

} // namespace

LineSpool::LineSpool(QString folder) : m_folder(std::move(folder)) {}

LineSpool::~LineSpool()
{
    drop();
}

bool LineSpool::open()
{
    drop();
    const QByteArray folder = QFile::encodeName(m_folder);
    int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A filesystem without unnamed files: the name goes as soon as it is made.
        QByteArray name = QFile::encodeName(QDir(m_folder).filePath(QStringLiteral(".volda-spool-XXXXXX")));
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0 && ::unlink(name.constData()) != 0) {
            ::close(fd);
            ::unlink(name.constData());
            fd = -1;
        }
    }
    if (fd < 0)
        return false;
    m_fd = fd;
    m_size = 0;
    m_buffer.reserve(kFlushAt + 4096);
    return true;
}

void LineSpool::append(QStringView line)
{
    if (m_fd < 0)
        return;
    // UTF-8 gives back exactly what went in, unless a surrogate is unpaired.
    if (!line.isValidUtf16()) {
        drop();
        return;
    }
    appendBytes(line.toUtf8());
}

void LineSpool::appendBytes(QByteArrayView line)
{
    if (m_fd < 0)
        return;
    const Length length = Length(line.size());
    m_buffer.append(reinterpret_cast<const char*>(&length), sizeof length);
    m_buffer.append(line);
    if (m_buffer.size() >= kFlushAt && !flush())
        drop();
}

void LineSpool::close()
{
    if (m_fd < 0)
        return;
    if (!flush()) {
        drop();
        return;
    }
    m_complete = true;
}

bool LineSpool::flush()
{
    const char* at = m_buffer.constData();
    qsizetype left = m_buffer.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        left -= n;
        m_size += n;
    }
    m_buffer.resize(0);
    return true;
}

void LineSpool::drop()
{
    if (m_fd >= 0)
        ::close(m_fd);   // the file goes with it
    m_fd = -1;
    m_size = 0;
    m_buffer = QByteArray();
    m_complete = false;
}

void LineSpool::forEach(const std::function<void(const QString&)>& take) const
{
    forEachBytes([&](QByteArrayView line) { take(QString::fromUtf8(line)); });
}

void LineSpool::forEachBytes(const std::function<void(QByteArrayView)>& take) const
{
    if (!m_complete)
        return;
    const auto unreadable = [] {
        return PadFileError(QStringLiteral("O arquivo temporário da geração não pôde ser lido por inteiro."));
    };
    const qint64 size = m_size;
    qint64 done = 0;
    qint64 readAt = 0;
    QByteArray chunk;
    qsizetype at = 0;
    // Bytes at `at` onwards in `chunk`, reading more when fewer than `need`.
    const auto have = [&](qsizetype need) {
        if (chunk.size() - at >= need)
            return true;
        chunk.remove(0, at);
        at = 0;
        const qint64 want = std::min<qint64>(std::max<qint64>(kFlushAt, need - chunk.size()), size - readAt);
        const qsizetype old = chunk.size();
        chunk.resize(old + qsizetype(want));
        qsizetype got = 0;
        while (got < want) {
            const ssize_t n = ::pread(m_fd, chunk.data() + old + got, size_t(want - got), readAt);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
            readAt += n;
        }
        chunk.resize(old + got);
        return chunk.size() >= need;
    };
    while (done < size) {
        Length length = 0;
        if (!have(sizeof length))
            throw unreadable();
        std::memcpy(&length, chunk.constData() + at, sizeof length);
        at += sizeof length;
        if (!have(qsizetype(length)))
            throw unreadable();
        take(QByteArrayView(chunk.constData() + at, qsizetype(length)));
        at += length;
        done += qint64(sizeof length) + length;
    }
}

} // namespace volda::siapc
