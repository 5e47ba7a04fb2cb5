#include "licitacon/frame/LicitaconFile.h"

#include <cerrno>


#include "licitacon/frame/FieldText.h"
#include "licitacon/run/RunContext.h"
#include "platform/fs/AtomicFileWriter.h"
#include "platform/fs/NativeName.h"
#include "platform/text/FileText.h"
#include "export/run/RunErrors.h"

namespace volda::licitacon {

namespace {
constexpr qsizetype kFlushAt = 1 << 16;
const QByteArray kLineEnd("\r\n");
}

LicitaconFile::LicitaconFile(RunContext& ctx, const QString& path)
    : m_ctx(ctx), m_path(path), m_stagedPath(ctx.files().stagedPath(path)),
      m_bodyPath(m_stagedPath + QStringLiteral(".registros"))
{
    if (!fs::openByName(m_body, m_bodyPath, QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("criar"), m_body.error() == QFileDevice::PermissionsError ? EACCES : errno);
    m_progressClock.start();
}

LicitaconFile::~LicitaconFile()
{
    if (m_body.isOpen())
        m_body.close();
    fs::removeAt(m_bodyPath);
}

void LicitaconFile::fail(const QString& what, int errorNumber) const
{
    QString text = QStringLiteral("Não foi possível %1 o arquivo %2").arg(what, fs::shownName(m_path));
    if (errorNumber != 0)
        text += QStringLiteral(" (%1)").arg(fs::fileErrorReason(errorNumber));
    throw exportrun::RunFileError(text + u'.');
}

void LicitaconFile::beginRows(qint64 expectedRows)
{
    if (!m_hasRows) {
        m_hasRows = true;
        m_ctx.ARQUIVOEXPORTAR = true;
    }
    m_expected = expectedRows;
    m_ctx.view().setFileProgress(0, m_expected);
}

void LicitaconFile::skipRow()
{
    ++m_rowsSeen;
    // Repaint the record bar at most every 100 ms: a repaint per record
    // would cost more than the record.
    if (m_progressClock.elapsed() >= 100) {
        m_ctx.view().setFileProgress(m_rowsSeen, m_expected);
        m_progressClock.restart();
        // A signal ends the run within the file, not at its end.
        if (m_ctx.view().cancelRequested())
            throw exportrun::RunCancelled();
    }
}

void LicitaconFile::writeFields(const QStringList& fields)
{
    if (!m_hasRows)
        beginRows(0);
    m_buffer += text::toFileBytes(joinRecord(fields));
    m_buffer += kLineEnd;
    ++m_records;
    if (m_buffer.size() >= kFlushAt)
        flush();
    skipRow();
}

void LicitaconFile::writeRecord(const LicitaconRecord& record)
{
    writeFields(record.fields());
}

bool LicitaconFile::writeRecordOnce(const QString& key, const LicitaconRecord& record)
{
    const QStringList fields = record.fields();
    const QString whole = key + u'\x1f' + fields.join(u'\x1f');
    if (m_written.contains(whole)) {
        skipRow();
        return false;
    }
    m_written.insert(whole);
    writeFields(fields);
    return true;
}

void LicitaconFile::flush()
{
    if (m_buffer.isEmpty())
        return;
    errno = 0;
    if (m_body.write(m_buffer) != m_buffer.size())
        fail(QStringLiteral("gravar"), errno);
    m_buffer.clear();
}

void LicitaconFile::finish()
{
    flush();
    m_body.close();
    m_ctx.view().setFileProgress(m_rowsSeen, m_expected);

    // Under the run's own name: the run publishes its files together.
    fs::AtomicFileWriter out(m_stagedPath);
    try {
        finishInto(out);
    } catch (const fs::FileWriteError& e) {
        fail(QStringLiteral("gravar"), e.errorNumber());
    }
    fs::removeAt(m_bodyPath);
    m_finished = true;
}

void LicitaconFile::finishInto(fs::AtomicFileWriter& out)
{
    out.open();
    if (m_records > 0 || m_headerWhenEmpty) {
        const qint64 count = m_headerCount >= 0 ? m_headerCount : m_records + 1;
        out.write(text::toFileBytes(m_ctx.prep.CABECALHO + QString::number(count)) + kLineEnd);
    }
    QFile body;
    if (!fs::openByName(body, m_bodyPath, QIODevice::ReadOnly))
        fail(QStringLiteral("ler"), errno);
    char buf[1 << 16];
    qint64 n;
    while ((n = body.read(buf, sizeof buf)) > 0)
        out.write(QByteArrayView(buf, n));
    body.close();
    out.commit();
}

exportrun::FileStatus LicitaconFile::finalStatus() const
{
    if (!m_hasRows)
        return exportrun::FileStatus::NothingFound;
    return m_incorrect ? exportrun::FileStatus::Incorrect : exportrun::FileStatus::Written;
}

} // namespace volda::licitacon
