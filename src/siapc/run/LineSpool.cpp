#include "siapc/run/LineSpool.h"

#include <algorithm>
#include <cstring>

#include <QDir>
#include <QTemporaryFile>

#include "siapc/frame/PadErrors.h"

namespace volda::siapc {

namespace {

constexpr qsizetype kFlushAt = 256 * 1024;

// A line is its length in bytes, then its bytes (UTF-8 for a text).
using Length = quint32;

} // namespace

LineSpool::LineSpool(QString folder) : m_folder(std::move(folder)) {}

LineSpool::~LineSpool() = default;

bool LineSpool::open()
{
    drop();
    auto file = std::make_unique<QTemporaryFile>(
        QDir(m_folder).filePath(QStringLiteral(".volda-spool-XXXXXX")));
    if (!file->open())
        return false;
    // Named at once (not an unnamed file where the system offers one): the
    // spool shows in its folder while it lives, the same on every system.
    if (file->fileName().isEmpty())
        return false;
    m_file = std::move(file);
    m_buffer.reserve(kFlushAt + 4096);
    return true;
}

void LineSpool::append(QStringView line)
{
    if (!m_file)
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
    if (!m_file)
        return;
    const Length length = Length(line.size());
    m_buffer.append(reinterpret_cast<const char*>(&length), sizeof length);
    m_buffer.append(line);
    if (m_buffer.size() >= kFlushAt && !flush())
        drop();
}

void LineSpool::close()
{
    if (!m_file)
        return;
    if (!flush() || !m_file->flush()) {
        drop();
        return;
    }
    m_complete = true;
}

bool LineSpool::flush()
{
    const bool ok = m_file->write(m_buffer) == m_buffer.size();
    m_buffer.resize(0);
    return ok;
}

void LineSpool::drop()
{
    m_file.reset();   // removes the file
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
    QFile in(m_file->fileName());
    const auto unreadable = [&] {
        return PadFileError(
            QStringLiteral("O arquivo temporário %1 não pôde ser lido por inteiro.").arg(in.fileName()));
    };
    if (!in.open(QIODevice::ReadOnly))
        throw unreadable();
    const qint64 size = in.size();
    qint64 done = 0;
    QByteArray chunk;
    qsizetype at = 0;
    // Bytes at `at` onwards in `chunk`, reading more when fewer than `need`.
    const auto have = [&](qsizetype need) {
        if (chunk.size() - at >= need)
            return true;
        chunk.remove(0, at);
        at = 0;
        const qint64 want = std::max<qint64>(kFlushAt, need - chunk.size());
        const QByteArray more = in.read(want);
        chunk.append(more);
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
