/*
 * Writes a fixed-width text file through a memory buffer: a header line, detail lines, then a
 * trailer with their count. PadFile buffers the header on construction, appends each record or
 * line behind it, and finish() adds the trailer and commits. PadFileBody prepares a header and
 * details in a temporary of its own, which takeBody moves into a PadFile that has written nothing
 * yet. The two report trouble differently: PadFile throws PadFileError or records an error in the
 * run, while PadFileBody returns false or drops what it holds.
 */
#include "siapc/frame/PadFile.h"

#include <QFileInfo>

#include "export/run/RunErrors.h"
#include "platform/text/FileText.h"
#include "shell/funcoes/FuncoesCampo.h"
#include "siapc/frame/PadErrors.h"
#include "siapc/run/RunContext.h"

namespace volda::siapc {

namespace {

// The buffer goes to the file once it holds 262144 bytes. The 4096 reserved on top leave room for
// the line that crosses this mark without a reallocation.
constexpr qsizetype kFlushAt = 256 * 1024;
constexpr qint64 kProgressEveryRows = 256;

} // namespace

PadFile::PadFile(RunContext& ctx, const QString& path, Header header)
    : m_ctx(ctx), m_path(path), m_file(ctx.runFiles.stagedPath(path))
{
    try {
        m_file.open();
    } catch (const fs::FileWriteError& e) {
        throw PadFileError(QStringLiteral("Não foi possível criar o arquivo %1 (%2).")
                               .arg(path, e.reason()));
    }
    m_buffer.reserve(kFlushAt + 4096);
    // The header stays in the buffer until the first flush; takeBody depends on finding it there.
    put(headerLine(ctx, header), true);
}

// Not finished: the temporary goes with m_file, no partial file is left.
PadFile::~PadFile() = default;

// Shared with PadFileBody, whose header must equal this one byte for byte before takeBody accepts
// the body.
QString PadFile::headerLine(const RunContext& ctx, Header header)
{
    QString fim = ctx.prep.sDtFim;
    fim.remove(u'.');
    QString line = shell::PreencheZerosEsq(ctx.prep.CNPJ, 14) + QStringLiteral("0101") + ctx.prep.ANO + fim
                   + fim + shell::PreencheEspacosDir(80, ctx.prep.NOMEENTIDADE);
    if (header == Header::WithRemittance)
        line += QString(12, u'0');   // no remittance code: twelve zeros
    return line;
}

QString PadFile::trailerLine(int detailLines)
{
    // With 25 detail lines this gives FINALIZADOR0000000025; the header and the trailer itself are
    // not counted.
    return QStringLiteral("FINALIZADOR") + shell::PreencheZerosEsq(QString::number(detailLines), 10);
}

// May be called ahead with the expected total; otherwise the first line or skipped row calls it. A
// repeated call restarts the progress display with the new total and leaves the flags alone.
void PadFile::beginRows(qint64 expectedRows)
{
    if (!m_hasRows) {
        m_hasRows = true;
        m_ctx.ARQUIVOEXPORTAR = true;
    }
    m_expected = expectedRows;
    m_ctx.view().setFileProgress(0, expectedRows);
}

void PadFile::writeRecord(const PadLayout& layout, std::initializer_list<PadValue> values)
{
    writeRecord(layout, std::span<const PadValue>(values.begin(), values.size()));
}

void PadFile::writeRecord(const PadLayout& layout, std::span<const PadValue> values)
{
    // Formatted straight into the file's buffer: no text per record.
    const auto overflow = layout.appendBytes(m_buffer, values);
    // After an overflow the line is still ended and counted, so later line numbers stay right. The
    // report must come before the count goes up: for the first record m_count is 0 and the line
    // reported is 2.
    if (overflow)
        reportOverflow(*overflow);
    if (!m_hasRows)
        beginRows();
    m_buffer += "\r\n";
    if (m_buffer.size() >= kFlushAt)
        flush();
    ++m_count;
    advance();
}

void PadFile::reportOverflow(const PadOverflow& overflow)
{
    // Header is line 1: the next detail line is the count plus two. Both
    // passes can write a file of one name: the row says whose folder.
    CutAmount cut;
    cut.file = QFileInfo(m_path).fileName();
    cut.folder = QFileInfo(m_path).absolutePath();
    cut.mgs = m_ctx.isMgsPass();
    cut.line = m_count + 2;
    cut.record = overflow.record;
    cut.field = overflow.field;
    cut.value = overflow.value;
    cut.notDigits = overflow.kind == PadOverflow::Kind::NotDigits;
    QString id = QStringLiteral("Linha %1").arg(cut.line);
    if (!cut.record.isEmpty())
        id += QStringLiteral(", ") + cut.record;
    const QString where = QStringLiteral("da linha %1%2 do arquivo da pasta %3 %4.")
                              .arg(cut.line)
                              .arg(cut.record.isEmpty() ? QString() : QStringLiteral(" (") + cut.record + u')',
                                   cut.mgs ? QStringLiteral("MGS") : QStringLiteral("PAD"), cut.folder);
    const QString tipo = cut.mgs ? cut.file + QStringLiteral(" (MGS)") : cut.file;
    if (cut.notDigits)
        m_ctx.ADICIONA_ERRO(QStringLiteral("NUMERO"), tipo, id,
                            QStringLiteral("O campo numérico %1 (%2 posições) sairia como %3 ")
                                    .arg(cut.field)
                                    .arg(overflow.width)
                                    .arg(cut.value)
                                + where,
                            QStringLiteral("Um campo numérico nunca vai com espaços ou letras: a geração não"
                                           " substitui os arquivos da pasta. Confira o registro no sistema de"
                                           " origem e comunique o suporte."));
    else
        m_ctx.ADICIONA_ERRO(QStringLiteral("VALOR"), tipo, id,
                            QStringLiteral("O valor %1 não cabe no campo %2 (%3 posições) ")
                                    .arg(cut.value, cut.field)
                                    .arg(overflow.width)
                                + where,
                            QStringLiteral("Confira o valor no sistema de origem: o arquivo não pode ser enviado"
                                           " com o valor cortado, e a geração não substitui os arquivos da pasta."));
    // Moves cut away, so the messages above have to be built first.
    m_ctx.cutAmounts.push_back(std::move(cut));
    markIncorrect();
}

void PadFile::writeLine(const QString& line)
{
    if (!m_hasRows)
        beginRows();
    put(line, true);
    ++m_count;
    advance();
}

// Takes bytes already in the file's encoding, as encodeLine makes them, without a line end; that
// is added here.
void PadFile::writeEncodedLine(QByteArrayView bytes)
{
    if (!m_hasRows)
        beginRows();
    m_buffer.append(bytes);
    m_buffer += "\r\n";
    if (m_buffer.size() >= kFlushAt)
        flush();
    ++m_count;
    advance();
}

void PadFile::encodeLine(QByteArray& out, const QString& line)
{
    text::appendFileBytes(out, line);
}

// The row moves the progress but not m_count, so the trailer leaves it out. The file still counts
// as having rows in finalStatus.
void PadFile::skipRow()
{
    if (!m_hasRows)
        beginRows();
    advance();
}

void PadFile::advance()
{
    ++m_rowsSeen;
    // Written row by row, the file calls the view at rows 256, 512 and so on, and a cancel is
    // noticed only at these points.
    if (m_rowsSeen - m_lastProgress >= kProgressEveryRows) {
        m_lastProgress = m_rowsSeen;
        m_ctx.view().setFileProgress(m_rowsSeen, m_expected);
        // A signal ends the run within the file, not at its end.
        if (m_ctx.view().cancelRequested())
            throw exportrun::RunCancelled();
    }
}

void PadFile::put(const QString& line, bool lineEnd)
{
    text::appendFileBytes(m_buffer, line);
    if (lineEnd)
        m_buffer += "\r\n";
    if (m_buffer.size() >= kFlushAt)
        flush();
}

void PadFile::flush()
{
    if (m_buffer.isEmpty() || !m_file.isOpen())
        return;
    try {
        m_file.write(m_buffer);
    } catch (const fs::FileWriteError& e) {
        // Emptied before the throw, so that a later flush returns at once instead of writing the
        // same bytes again.
        m_buffer.clear();
        throw PadFileError(QStringLiteral("Erro ao gravar o arquivo %1 (%2).").arg(m_path, e.reason()));
    }
    m_buffer.resize(0);   // keeps its capacity for the next lines
}

void PadFile::finish()
{
    if (m_finished)
        return;
    m_ctx.view().setFileProgress(m_rowsSeen, m_expected);
    // The trailer gets no line end: the file stops after its last digit. It must be flushed before
    // the commit, and m_finished is set only when the commit succeeded.
    put(trailerLine(m_count), false);
    flush();
    try {
        m_file.commit();
    } catch (const fs::FileWriteError& e) {
        throw PadFileError(QStringLiteral("Erro ao gravar o arquivo %1 (%2).").arg(m_path, e.reason()));
    }
    m_finished = true;
}

// takeOver is tried last, so a refusal by any earlier condition leaves both objects untouched.
bool PadFile::takeBody(PadFileBody& body)
{
    // The body starts with the header this file has in its buffer, still
    // unwritten; the lines follow it there.
    if (!body.isComplete() || m_finished || m_count != 0 || m_file.bytesWritten() != 0
        || m_buffer != body.m_header || !m_file.takeOver(body.m_file))
        return false;
    // The body's file already begins with this header; left in the buffer, it would be written
    // again behind the body's lines.
    m_buffer.resize(0);
    const int lines = body.m_count;
    body.m_count = 0;
    body.m_complete = false;
    // An empty body must not mark the file as having rows, or finalStatus could no longer answer
    // NothingFound.
    if (lines > 0)
        beginRows();
    m_count = lines;
    m_rowsSeen += lines;
    return true;
}

FileStatus PadFile::finalStatus() const
{
    if (!m_hasRows)
        return m_complete ? FileStatus::Written : FileStatus::NothingFound;
    return m_incorrect ? FileStatus::Incorrect : FileStatus::Written;
}

PadFileBody::PadFileBody(RunContext& ctx, const QString& path, PadFile::Header header)
    : m_file(ctx.runFiles.stagedPath(path))
{
    text::appendFileBytes(m_header, PadFile::headerLine(ctx, header));
    m_header += "\r\n";
}

// Not taken: the temporary goes with m_file.
PadFileBody::~PadFileBody() = default;

bool PadFileBody::open()
{
    // Clears an earlier attempt first, so its bytes and count cannot end up in the new body.
    drop();
    try {
        m_file.open();
    } catch (const fs::FileWriteError&) {
        return false;
    }
    m_buffer.reserve(kFlushAt + 4096);
    m_buffer.append(m_header);
    return true;
}

// False means a value did not fit its field or was not numeric; the record is cut off the buffer
// again and earlier ones stay. A failed write still returns true: the body is dropped and
// m_complete stays false.
bool PadFileBody::appendRecord(const PadLayout& layout, std::span<const PadValue> values)
{
    if (!m_file.isOpen())
        return true;
    const qsizetype start = m_buffer.size();
    if (layout.appendBytes(m_buffer, values)) {
        m_buffer.resize(start);
        return false;
    }
    m_buffer += "\r\n";
    ++m_count;
    if (m_buffer.size() >= kFlushAt && !flush())
        drop();
    return true;
}

void PadFileBody::close()
{
    if (!m_file.isOpen())
        return;
    if (!flush()) {
        drop();
        return;
    }
    // Set only after the last bytes are written. The file is not closed here, since takeBody hands
    // it on.
    m_complete = true;
}

bool PadFileBody::flush()
{
    try {
        m_file.write(m_buffer);
    } catch (const fs::FileWriteError&) {
        return false;
    }
    m_buffer.resize(0);
    return true;
}

void PadFileBody::drop() noexcept
{
    m_file.discard();
    // A new array gives the memory back, where resize(0) would keep the capacity.
    m_buffer = QByteArray();
    m_count = 0;
    m_complete = false;
}

} // namespace volda::siapc
