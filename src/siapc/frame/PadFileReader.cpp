#include "siapc/frame/PadFileReader.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/fs/AtomicFileWriter.h"
#include "platform/fs/RegularFile.h"
#include "platform/text/Cp1252.h"

namespace volda::siapc {

namespace {

bool allDigits(QStringView text)
{
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    // One test per character: below '0' wraps around to a large value.
    char16_t outside = 0;
    for (qsizetype i = 0; i < n; ++i)
        outside |= char16_t(p[i] - u'0') > 9 ? 1 : 0;
    return n > 0 && !outside;
}

// QDate::fromString(t, "ddMMyyyy") without parsing the format for every
// line: the files carry a date or two per line.
QDate fromDdMmYyyy(QStringView t)
{
    if (t.size() != 8 || !allDigits(t))
        return QDate::fromString(t.toString(), QStringLiteral("ddMMyyyy"));
    const auto number = [&](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i)
            n = n * 10 + (t[i].unicode() - u'0');
        return n;
    };
    return QDate(number(4, 4), number(2, 2), number(0, 2));
}

} // namespace

PadFileReader::PadFileReader(const QString& path, const PadLayout& layout,
                             std::initializer_list<const char*> blankable, Raise raise)
    : m_path(path), m_layout(layout), m_raise(raise), m_blankable(layout.fields().size(), false)
{
    takeBlankable(blankable);
    // Only a regular file is opened: a FIFO in its place never holds the
    // reader waiting.
    fs::RegularFileOpen opened = fs::openRegularFile(path);
    using Outcome = fs::RegularFileRead::Outcome;
    switch (opened.outcome) {
    case Outcome::Read: m_file = std::move(opened.file); return;
    case Outcome::Missing:
    case Outcome::DanglingLink: refuse(QStringLiteral("Arquivo %1: arquivo não encontrado").arg(path), true);
    case Outcome::NotAFile:
        refuse(QStringLiteral("Arquivo %1: existe %2 com esse nome").arg(path, opened.what), true);
    case Outcome::Failed: break;
    }
    refuse(QStringLiteral("Arquivo %1: %2").arg(path, opened.what), true);
}

PadFileReader::PadFileReader(std::unique_ptr<QFile> file, const QString& path, const PadLayout& layout,
                             std::initializer_list<const char*> blankable, Raise raise)
    : m_path(path), m_layout(layout), m_raise(raise), m_file(std::move(file)),
      m_blankable(layout.fields().size(), false)
{
    takeBlankable(blankable);
}

void PadFileReader::takeBlankable(std::initializer_list<const char*> blankable)
{
    const PadLayout& layout = m_layout;
    for (const PadField& f : layout.fields())
        if (f.encoding == PadEncoding::Sign)
            m_signed = true;
    for (const char* name : blankable) {
        bool found = false;
        for (std::size_t i = 0; i < layout.fields().size(); ++i)
            if (std::strcmp(layout.fields()[i].name, name) == 0)
                m_blankable[i] = found = true;
        if (!found)
            throw std::logic_error(std::string("layout ") + layout.name() + " has no field " + name);
    }
    // The fields checkField takes as they are (texts, blanks, numbers the
    // writer composes whole) are left out of the per-line check.
    using E = PadEncoding;
    int offset = 0;
    for (std::size_t i = 0; i < layout.fields().size(); ++i) {
        const PadField& f = layout.fields()[i];
        const LayoutSpan span{offset, f.width};
        offset += f.width;
        switch (f.encoding) {
        case E::Text:
        case E::CleanText:
        case E::Blanks:
        case E::Digits:
            break;
        default:
            m_checked.push_back({&f, span, m_blankable[i]});
        }
    }
}

bool PadFileReader::readMore()
{
    if (m_atEnd)
        return false;
    constexpr qint64 kChunk = 256 * 1024;
    m_chunk.remove(0, m_at);
    m_at = 0;
    const qsizetype kept = m_chunk.size();
    m_chunk.resize(kept + kChunk);
    errno = 0;
    const qint64 n = m_file->read(m_chunk.data() + kept, kChunk);
    if (n < 0) {
        const int e = errno;
        refuse(QStringLiteral("Arquivo %1: %2").arg(m_path, e ? fs::fileErrorReason(e) : m_file->errorString()), true);
    }
    m_chunk.resize(kept + n);
    if (n == 0)
        m_atEnd = true;
    return n > 0;
}

bool PadFileReader::readRaw(QString& line)
{
    // A detail line is the layout's width: when CR LF follows that many
    // bytes and none of them is a control character, no line ends within
    // them, and the line is taken without looking for its end.
    const qsizetype width = m_layout.length();
    if (m_chunk.size() - m_at < width + 2)
        readMore();
    if (m_chunk.size() - m_at >= width + 2) {
        const char* p = m_chunk.constData() + m_at;
        if (p[width] == '\r' && p[width + 1] == '\n') {
            line.resize(width);
            if (!text::widenCp1252(QByteArrayView(p, width), reinterpret_cast<char16_t*>(line.data()))) {
                m_control = false;
                m_at += width + 2;
                ++m_rawLines;
                return true;
            }
        }
    }
    // A line ends at CR LF, LF or a lone CR; the last one may end the file
    // without any.
    qsizetype end = m_at;
    for (;;) {
        const char* p = m_chunk.constData();
        const qsizetype size = m_chunk.size();
        if (end < size) {
            const auto* lf = static_cast<const char*>(std::memchr(p + end, '\n', std::size_t(size - end)));
            const qsizetype upTo = lf ? lf - p : size;
            const auto* cr = static_cast<const char*>(std::memchr(p + end, '\r', std::size_t(upTo - end)));
            end = cr ? cr - p : upTo;
        }
        // A CR ends the line once the byte after it is known (or there is none).
        if (end < size && (p[end] == '\n' || end + 1 < size || m_atEnd))
            break;
        if (end == size && m_atEnd)
            break;
        const qsizetype scanned = end - m_at;
        readMore();
        end = m_at + scanned;
    }
    if (end == m_at && end == m_chunk.size())
        return false;
    const char* p = m_chunk.constData();
    const qsizetype n = end - m_at;
    line.resize(n);
    m_control = text::widenCp1252(QByteArrayView(p + m_at, n), reinterpret_cast<char16_t*>(line.data()));
    m_at = end;
    if (m_at < m_chunk.size())
        m_at += p[m_at] == '\r' && m_at + 1 < m_chunk.size() && p[m_at + 1] == '\n' ? 2 : 1;
    ++m_rawLines;
    return true;
}

bool PadFileReader::readHeader(QString& header)
{
    m_headerRead = true;
    if (!readRaw(header)) {
        m_done = true;
        m_lineNumber = 1;
        fail(QStringLiteral("o arquivo está vazio: faltam o cabeçalho e a linha final \"FINALIZADOR\"."));
    }
    m_line = header;
    m_lineControl = true;
    m_lineNumber = m_rawLines;
    // EF BB BF read as cp1252: a text editor saved the file again as UTF-8,
    // which moves every accented character of the lines.
    if (header.startsWith(QStringLiteral("\u00EF\u00BB\u00BF")))
        fail(QStringLiteral("o arquivo começa com a marca de UTF-8 (bytes EF BB BF): foi salvo de novo como UTF-8 "
                            "por um editor de texto. Os arquivos do SIAPC são gravados em Windows-1252, sem essa "
                            "marca: use o arquivo como a geração do ano anterior o gravou."));
    return true;
}

bool PadFileReader::next()
{
    if (!m_headerRead) {
        QString header;
        if (!readHeader(header))
            return false;
    }
    if (m_done)
        return false;
    if (m_hasPending) {
        m_line.swap(m_pending);   // both keep their room for the next lines
        m_lineControl = m_pendingControl;
        m_lineNumber = m_pendingNumber;
        m_hasPending = false;
    } else if (readRaw(m_line)) {
        m_lineControl = m_control;
        m_lineNumber = m_rawLines;
    } else {
        // Nothing after the header.
        m_done = true;
        fail(QStringLiteral("o arquivo termina no cabeçalho, sem a linha final \"FINALIZADOR\"."));
    }
    // One line ahead, so that the trailer is known to be the last line.
    m_hasPending = readRaw(m_pending);
    m_pendingControl = m_control;
    m_pendingNumber = m_rawLines;
    if (m_line.startsWith(QLatin1String("FINALIZADOR"))) {
        if (m_hasPending)
            fail(QStringLiteral("a linha final \"FINALIZADOR\" não é a última linha do arquivo."));
        checkTrailer();
        m_done = true;
        return false;
    }
    if (!m_hasPending)
        fail(QStringLiteral("o arquivo termina sem a linha final \"FINALIZADOR\" (arquivo incompleto)."));
    check();
    ++m_details;
    return true;
}

void PadFileReader::checkTrailer()
{
    if (!isTrailer(m_line))
        fail(QStringLiteral("a linha final deveria ser \"FINALIZADOR\" seguido de dez dígitos."));
    const qint64 declared = m_line.mid(11).toLongLong();
    if (declared != m_details)
        fail(QStringLiteral("a linha final conta %1 linhas de detalhe, mas o arquivo tem %2 (arquivo incompleto"
                            " ou alterado).")
                 .arg(declared)
                 .arg(m_details));
}

void PadFileReader::checkField(const PadField& field, LayoutSpan span) const
{
    using E = PadEncoding;
    const QStringView t = QStringView(m_line).mid(span.offset, span.width);
    const auto refuse = [&](const QString& what) {
        fail(QStringLiteral("o campo %1 (posições %2 a %3) tem \"%4\"; deveria ter %5.")
                 .arg(QLatin1String(field.name))
                 .arg(span.offset + 1)
                 .arg(span.end())
                 .arg(t.toString(), what));
    };
    switch (field.encoding) {
    case E::Numeric:
    case E::Zeros:
    case E::ZeroFilled:
        if (!allDigits(t))
            refuse(QStringLiteral("apenas dígitos"));
        return;
    case E::Amount:
    case E::SignedAmount:
        // A line that carries its sign in a field of its own (the commitment
        // files) has unsigned amounts: a "-" there would be taken against
        // the sign. Older trial balances carry a negative balance with "-"
        // in front.
        if (m_signed) {
            if (!allDigits(t))
                refuse(QStringLiteral("apenas dígitos (o sinal vem no campo sinal)"));
        } else if (!allDigits(t.startsWith(u'-') ? t.mid(1) : t)) {
            refuse(QStringLiteral("dígitos, com o sinal - à frente quando negativo"));
        }
        return;
    case E::NumericX:
        for (QChar c : t)
            if ((c < u'0' || c > u'9') && c != u'X')
                refuse(QStringLiteral("apenas dígitos ou X"));
        return;
    case E::Sign:
        if (t != u"+" && t != u"-")
            refuse(QStringLiteral("o sinal + ou -"));
        return;
    case E::Date:
        if (!allDigits(t) || (t != u"00000000" && !fromDdMmYyyy(t).isValid()))
            refuse(QStringLiteral("uma data válida (ddmmaaaa)"));
        return;
    case E::Text:
    case E::CleanText:
    case E::Blanks:
    // A number the writer composes whole is checked as it is written
    // (PadOverflow::NotDigits); last year's set is taken as it was sent: a
    // commitment number with blanks there was already the court's.
    case E::Digits:
        return;
    }
}

void PadFileReader::check() const
{
    for (qsizetype i = 0; m_lineControl && i < m_line.size(); ++i) {
        const QChar c = m_line.at(i);
        if (c < u' ' || c == QChar(0x7f))
            fail(QStringLiteral("caractere de controle (código %1) na posição %2.").arg(c.unicode()).arg(i + 1));
    }
    if (m_line.size() != m_layout.length())
        fail(QStringLiteral("a linha tem %1 caracteres; o leiaute %2 tem %3.")
                 .arg(m_line.size())
                 .arg(QLatin1String(m_layout.name()))
                 .arg(m_layout.length()));
    for (const Checked& c : m_checked) {
        if (c.blankable && QStringView(m_line).mid(c.span.offset, c.span.width).trimmed().isEmpty())
            continue;
        checkField(*c.field, c.span);
    }
}

void PadFileReader::fail(const QString& reason) const
{
    refuse(QStringLiteral("Linha %1 do arquivo %2: %3").arg(m_lineNumber).arg(m_path, reason), false);
}

void PadFileReader::refuse(const QString& detail, bool fileFault) const
{
    if (m_raise)
        m_raise(detail, fileFault);
    throw PadReadError(detail, fileFault);
}

QString PadFileReader::digits(LayoutSpan span) const
{
    return digitsView(span).toString();
}

QStringView PadFileReader::digitsView(LayoutSpan span) const
{
    const QStringView t = view(span);
    if (!allDigits(t))
        fail(QStringLiteral("\"%1\" (posições %2 a %3) deveria ter apenas dígitos.")
                 .arg(t.toString()).arg(span.offset + 1).arg(span.end()));
    return t;
}

QString PadFileReader::textOrZeros(LayoutSpan span) const
{
    const QString t = text(span);
    return t.trimmed().isEmpty() ? QString(span.width, u'0') : t;
}

int PadFileReader::integer(LayoutSpan span) const
{
    return digits(span).toInt();
}

QDate PadFileReader::date(LayoutSpan span) const
{
    const QStringView t = view(span);
    const QDate d = fromDdMmYyyy(t);
    if (t.size() != 8 || !allDigits(t) || !d.isValid())
        fail(QStringLiteral("\"%1\" (posições %2 a %3) não é uma data válida (ddmmaaaa).")
                 .arg(t.toString()).arg(span.offset + 1).arg(span.end()));
    return d;
}

Decimal PadFileReader::amount(LayoutSpan span) const
{
    const QStringView t = view(span);
    const std::optional<Decimal> v = parseAmount(t);
    if (!v)
        fail(QStringLiteral("o valor \"%1\" (posições %2 a %3) não é um número.")
                 .arg(t.toString()).arg(span.offset + 1).arg(span.end()));
    return *v;
}

std::optional<Decimal> PadFileReader::parseAmount(QStringView field)
{
    if (field.size() < 3)
        return std::nullopt;
    return parseAmount(field.left(field.size() - 2), field.right(2));
}

std::optional<Decimal> PadFileReader::parseAmount(QStringView units, QStringView cents)
{
    if (cents.size() != 2 || !allDigits(cents))
        return std::nullopt;
    QStringView u = units.trimmed();
    const bool negative = !u.isEmpty() && u[0] == u'-';
    if (!u.isEmpty() && (u[0] == u'-' || u[0] == u'+'))
        u = u.mid(1);
    if (!allDigits(u))
        return std::nullopt;
    // Up to 16 digits of units fit in the cents' count: no text to parse.
    if (u.size() <= 16) {
        std::int64_t units = 0;
        for (QChar c : u)
            units = units * 10 + (c.unicode() - u'0');
        units = units * 100 + (cents[0].unicode() - u'0') * 10 + (cents[1].unicode() - u'0');
        return Decimal::fromScaled(negative ? -units : units, 2);
    }
    return Decimal::parse((negative ? QStringLiteral("-") : QString()) + u.toString() + u'.' + cents.toString());
}

bool PadFileReader::isTrailer(QStringView line)
{
    static const QString kTrailer = QStringLiteral("FINALIZADOR");
    return line.size() == kTrailer.size() + 10 && line.startsWith(kTrailer)
           && allDigits(line.mid(kTrailer.size()));
}

} // namespace volda::siapc
