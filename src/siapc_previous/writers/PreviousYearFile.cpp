/*
 * Reads a previous-year text file line by line and cuts fixed-width fields out of it, turning each
 * problem into a run error. readDetail draws on readLine, which advances the file and the line
 * counter; the field methods then work on the text the caller holds. fail reports the counter's
 * current value, so fields must be taken from a line before the next one is read.
 */
#include "siapc_previous/writers/PreviousYearFile.h"

#include "platform/fs/FindFile.h"
#include "platform/text/Cp1252.h"
#include "siapc/frame/PadErrors.h"
#include "siapc/run/RunContext.h"

namespace volda::siapc_previous {

namespace {

const QString kReadError = QStringLiteral("Erro ao importar arquivo.");

} // namespace

QString PreviousYearFile::locate(const siapc::RunContext& ctx, const QString& fileName)
{
    if (ctx.CaminhoTXTAnt.trimmed().isEmpty())
        return {};
    return fs::findFileIgnoringCase(ctx.CaminhoTXTAnt, fileName);
}

// Only composes the path and does not look at the disk, unlike locate.
QString PreviousYearFile::expectedPath(const siapc::RunContext& ctx, const QString& fileName)
{
    const QString& folder = ctx.CaminhoTXTAnt;
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder + fileName;
    return folder + u'/' + fileName;
}

PreviousYearFile::PreviousYearFile(const QString& path) : m_path(path), m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly))
        throw siapc::RunError(kReadError + u'\r' + path + QStringLiteral(": ") + m_file.errorString());
}

bool PreviousYearFile::readLine(QString& line)
{
    if (m_file.atEnd())
        return false;
    QByteArray bytes = m_file.readLine();
    if (bytes.isEmpty() && m_file.error() != QFileDevice::NoError)
        throw siapc::RunError(kReadError + u'\r' + m_path + QStringLiteral(": ")
                              + m_file.errorString());
    // A lone CR also ends a line: readLine() only stops at LF.
    qsizetype cr = bytes.indexOf('\r');
    // For "ABC\rDEF\n" eight bytes are read and the CR is at 3, so the position goes back 4 bytes
    // to "D" and "ABC" is returned. A CR followed by LF, or at the very end, needs no step back.
    if (cr >= 0 && cr + 1 < bytes.size() && bytes.at(cr + 1) != '\n') {
        m_file.seek(m_file.pos() - (bytes.size() - cr - 1));
        bytes.truncate(cr + 1);
    }
    while (!bytes.isEmpty() && (bytes.endsWith('\n') || bytes.endsWith('\r')))
        bytes.chop(1);
    line = text::fromCp1252(bytes);
    ++m_lineNumber;
    return true;
}

bool PreviousYearFile::readDetail(QString& line)
{
    while (readLine(line)) {
        if (m_lineNumber == 1 || line.isEmpty() || line.contains(QStringLiteral("FINALIZADOR")))
            continue;
        return true;
    }
    return false;
}

void PreviousYearFile::fail(const QString& reason) const
{
    throw siapc::RunError(kReadError + u'\r'
                          + QStringLiteral("Linha %1 do arquivo %2: %3").arg(m_lineNumber).arg(m_path, reason));
}

QString PreviousYearFile::exact(const QString& line, LayoutSpan span) const
{
    if (line.size() < span.end())
        fail(QStringLiteral("a linha tem %1 caracteres, são necessários %2.").arg(line.size()).arg(span.end()));
    return span.of(line);
}

QString PreviousYearFile::exactOrZeros(const QString& line, LayoutSpan span) const
{
    // The blank test comes before the length check in exact, so a blank field gives zeros, not an
    // error.
    if (span.of(line).trimmed().isEmpty())
        return QString(span.width, u'0');
    return exact(line, span);
}

Decimal PreviousYearFile::amount13(const QString& line, LayoutSpan span) const
{
    const QString text = span.of(line);
    // The last two characters are the cents: "0000000012345" splits into "00000000123" and "45",
    // giving 123.45. The size test keeps a cut-off field from being split in the wrong place.
    const std::optional<Decimal> v =
        text.size() == span.width ? parseAmount(QStringView(text).left(span.width - 2), QStringView(text).right(2))
                                  : std::nullopt;
    if (!v)
        fail(QStringLiteral("o valor \"%1\" (posições %2 a %3) não é um número.")
                 .arg(text).arg(span.offset + 1).arg(span.end()));
    return *v;
}

std::optional<Decimal> PreviousYearFile::parseAmount(QStringView units, QStringView cents)
{
    if (cents.size() != 2 || !cents[0].isDigit() || !cents[1].isDigit())
        return std::nullopt;
    // Blanks around the units are dropped, so "   -12" with "34" gives -12.34. A blank between
    // sign and digits, or a sign alone, is refused.
    const QStringView u = units.trimmed();
    if (u.isEmpty() || u == u"-" || u == u"+")
        return std::nullopt;
    for (qsizetype i = (u[0] == u'-' || u[0] == u'+') ? 1 : 0; i < u.size(); ++i)
        if (u[i] < u'0' || u[i] > u'9')
            return std::nullopt;
    return Decimal::parse(u.toString() + u'.' + cents.toString());
}

} // namespace volda::siapc_previous
