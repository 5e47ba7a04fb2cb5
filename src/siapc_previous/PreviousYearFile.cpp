#include "siapc_previous/PreviousYearFile.h"

#include "platform/fs/FindFile.h"
#include "platform/text/Cp1252.h"
#include "siapc/run/RunContext.h"

namespace volda::siapc_previous {

namespace {

const QString kReadError = QStringLiteral("Erro ao importar arquivo.");

bool allDigits(QStringView text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

} // namespace

ReadError::ReadError(const QString& detail) : exportrun::RunError(kReadError + u'\r' + detail), m_detail(detail) {}

QString PreviousYearFile::locate(const siapc::RunContext& ctx, const QString& fileName)
{
    if (ctx.CaminhoTXTAnt.trimmed().isEmpty())
        return {};
    return fs::findFileIgnoringCase(ctx.CaminhoTXTAnt, fileName);
}

QString PreviousYearFile::expectedPath(const siapc::RunContext& ctx, const QString& fileName)
{
    const QString& folder = ctx.CaminhoTXTAnt;
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder + fileName;
    return folder + u'/' + fileName;
}

PreviousYearFile::PreviousYearFile(const QString& path, const siapc::PadLayout& layout)
    : m_path(path), m_layout(layout), m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly))
        throw ReadError(QStringLiteral("Arquivo %1: %2").arg(path, m_file.errorString()));
}

bool PreviousYearFile::readRaw(QString& line)
{
    if (m_file.atEnd())
        return false;
    QByteArray bytes = m_file.readLine();
    if (bytes.isEmpty() && m_file.error() != QFileDevice::NoError)
        throw ReadError(QStringLiteral("Arquivo %1: %2").arg(m_path, m_file.errorString()));
    // A lone CR also ends a line: readLine() only stops at LF.
    const qsizetype cr = bytes.indexOf('\r');
    if (cr >= 0 && cr + 1 < bytes.size() && bytes.at(cr + 1) != '\n') {
        m_file.seek(m_file.pos() - (bytes.size() - cr - 1));
        bytes.truncate(cr + 1);
    }
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    line = text::fromCp1252(bytes);
    ++m_rawLines;
    return true;
}

bool PreviousYearFile::readHeader(QString& header)
{
    m_headerRead = true;
    if (!readRaw(header)) {
        m_done = true;
        return false;
    }
    m_line = header;
    m_lineNumber = m_rawLines;
    return true;
}

bool PreviousYearFile::next()
{
    if (!m_headerRead) {
        QString header;
        if (!readHeader(header))
            return false;
    }
    if (m_done)
        return false;
    if (m_hasPending) {
        m_line = std::move(m_pending);
        m_lineNumber = m_pendingNumber;
        m_hasPending = false;
    } else if (readRaw(m_line)) {
        m_lineNumber = m_rawLines;
    } else {
        m_done = true;
        return false;
    }
    // One line ahead, so that the trailer is known to be the last line.
    m_hasPending = readRaw(m_pending);
    m_pendingNumber = m_rawLines;
    if (isTrailer(m_line)) {
        if (!m_hasPending) {
            m_done = true;
            return false;
        }
        fail(QStringLiteral("a linha final \"FINALIZADOR\" não é a última linha do arquivo."));
    }
    check();
    return true;
}

void PreviousYearFile::check() const
{
    for (qsizetype i = 0; i < m_line.size(); ++i) {
        const QChar c = m_line.at(i);
        if (c < u' ' || c == QChar(0x7f))
            fail(QStringLiteral("caractere de controle (código %1) na posição %2.").arg(c.unicode()).arg(i + 1));
    }
    if (m_line.size() != m_layout.length())
        fail(QStringLiteral("a linha tem %1 caracteres; o leiaute %2 tem %3.")
                 .arg(m_line.size())
                 .arg(QLatin1String(m_layout.name()))
                 .arg(m_layout.length()));
}

void PreviousYearFile::fail(const QString& reason) const
{
    throw ReadError(QStringLiteral("Linha %1 do arquivo %2: %3").arg(m_lineNumber).arg(m_path, reason));
}

QString PreviousYearFile::digits(LayoutSpan span) const
{
    const QString t = text(span);
    if (!allDigits(t))
        fail(QStringLiteral("\"%1\" (posições %2 a %3) deveria ter apenas dígitos.")
                 .arg(t).arg(span.offset + 1).arg(span.end()));
    return t;
}

QString PreviousYearFile::textOrZeros(LayoutSpan span) const
{
    const QString t = text(span);
    return t.trimmed().isEmpty() ? QString(span.width, u'0') : t;
}

int PreviousYearFile::integer(LayoutSpan span) const
{
    return digits(span).toInt();
}

Decimal PreviousYearFile::amount(LayoutSpan span) const
{
    const QString t = text(span);
    const std::optional<Decimal> v = parseAmount(t);
    if (!v)
        fail(QStringLiteral("o valor \"%1\" (posições %2 a %3) não é um número.")
                 .arg(t).arg(span.offset + 1).arg(span.end()));
    return *v;
}

std::optional<Decimal> PreviousYearFile::parseAmount(QStringView field)
{
    if (field.size() < 3)
        return std::nullopt;
    return parseAmount(field.left(field.size() - 2), field.right(2));
}

std::optional<Decimal> PreviousYearFile::parseAmount(QStringView units, QStringView cents)
{
    if (cents.size() != 2 || !allDigits(cents))
        return std::nullopt;
    QStringView u = units.trimmed();
    const bool negative = !u.isEmpty() && u[0] == u'-';
    if (!u.isEmpty() && (u[0] == u'-' || u[0] == u'+'))
        u = u.mid(1);
    if (!allDigits(u))
        return std::nullopt;
    return Decimal::parse((negative ? QStringLiteral("-") : QString()) + u.toString() + u'.' + cents.toString());
}

bool PreviousYearFile::isTrailer(QStringView line)
{
    static const QString kTrailer = QStringLiteral("FINALIZADOR");
    return line.size() == kTrailer.size() + 10 && line.startsWith(kTrailer)
           && allDigits(line.mid(kTrailer.size()));
}

} // namespace volda::siapc_previous
