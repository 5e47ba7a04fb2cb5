#include "siapc/frame/PadLayout.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include <QStringList>

#include "platform/text/Cp1252.h"
#include "platform/text/FileText.h"
#include "shell/funcoes/CamposTCE.h"
#include "shell/funcoes/FuncoesCampo.h"
#include "shell/funcoes/FuncoesData.h"
#include "shell/funcoes/FuncoesNumero.h"

namespace volda::siapc {

namespace {

bool takesValue(PadEncoding e)
{
    return e != PadEncoding::Zeros && e != PadEncoding::Blanks;
}

QString cents(const Decimal& amount, int width)
{
    return shell::FormataNumero(shell::FormataDecimal(amount.abs(), 2), width);
}

} // namespace

namespace {

void appendFill(QString& out, qsizetype count, QChar c)
{
    if (count > 0)
        out.resize(out.size() + count, c);
}

char16_t unitOf(QChar c) { return c.unicode(); }
char16_t unitOf(char cp1252) { return text::fromCp1252(cp1252).unicode(); }

// NUMERICOTCE in place: the digits of the text, zero-filled on the left, the
// rightmost `width` kept.
template <class Text>
void appendDigits(QString& out, const Text& text, int width)
{
    if (width <= 0)
        return;
    const qsizetype start = out.size();
    out.resize(start + width, u'0');
    QChar* d = out.data() + start;
    qsizetype pos = width;
    for (qsizetype i = qsizetype(text.size()) - 1; i >= 0 && pos > 0; --i) {
        const char16_t c = unitOf(text[std::size_t(i)]);
        if (c >= u'0' && c <= u'9')
            d[--pos] = QChar(c);
    }
}

// The same for the decimal digits of a magnitude (a sign has no digit).
void appendDigits(QString& out, std::uint64_t n, int width)
{
    if (width <= 0)
        return;
    const qsizetype start = out.size();
    out.resize(start + width, u'0');
    QChar* d = out.data() + start;
    qsizetype pos = width;
    do {
        d[--pos] = QChar(char16_t(u'0' + n % 10));
        n /= 10;
    } while (n != 0 && pos > 0);
}

std::uint64_t magnitude(std::int64_t v)
{
    return v < 0 ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
}

// PreencheEspacosDir in place: cut or blank-filled on the right.
void appendText(QString& out, QStringView text, int width)
{
    if (width <= 0)
        return;
    const qsizetype n = std::min<qsizetype>(text.size(), width);
    out.append(text.data(), n);
    appendFill(out, width - n, u' ');
}

void appendText(QString& out, std::string_view cp1252, int width)
{
    if (width <= 0)
        return;
    const qsizetype n = std::min<qsizetype>(qsizetype(cp1252.size()), width);
    const qsizetype start = out.size();
    out.resize(start + width, u' ');
    QChar* d = out.data() + start;
    for (qsizetype i = 0; i < n; ++i)
        d[i] = text::fromCp1252(cp1252[std::size_t(i)]);
}

void appendNumeric(QString& out, const PadValue& value, int width)
{
    if (const QString* t = value.textIf())
        appendDigits(out, QStringView(*t), width);
    else if (const PadValue::Cp1252* b = value.cp1252If())
        appendDigits(out, b->bytes, width);
    else if (const std::int64_t* i = value.integerIf())
        appendDigits(out, magnitude(*i), width);
    else
        appendDigits(out, QStringView(value.toText()), width);
}

// Absolute value in cents, zero-filled: the digits of the amount at two
// decimals are those of its units at scale 2.
void appendCents(QString& out, const Decimal& amount, int width)
{
    appendDigits(out, magnitude(amount.abs().rescaled(2).units()), width);
}

// The file's bytes straight from the values: each step gives the bytes that
// the text step above gives once encoded for the file.

// What a stored cp1252 byte becomes in the file, and its digit (0 for none),
// as the text path decodes and encodes it.
struct ByteTables {
    char file[256];
    char digit[256];
    ByteTables()
    {
        for (int i = 0; i < 256; ++i) {
            const QChar c = text::fromCp1252(char(i));
            QByteArray out;
            text::appendFileBytes(out, QStringView(&c, 1));
            file[i] = out.at(0);
            digit[i] = c.unicode() >= u'0' && c.unicode() <= u'9' ? char(c.unicode()) : 0;
        }
    }
};

const ByteTables& byteTables()
{
    static const ByteTables tables;
    return tables;
}

// `count` more bytes of `out`, all `c`, to be written over.
char* grow(QByteArray& out, qsizetype count, char c)
{
    const qsizetype start = out.size();
    out.resize(start + count);
    char* d = out.data() + start;
    std::memset(d, c, std::size_t(count));
    return d;
}

void appendByteFill(QByteArray& out, qsizetype count, char c)
{
    if (count > 0)
        grow(out, count, c);
}

void appendByteDigits(QByteArray& out, QStringView text, int width)
{
    if (width <= 0)
        return;
    char* d = grow(out, width, '0');
    qsizetype pos = width;
    for (qsizetype i = text.size() - 1; i >= 0 && pos > 0; --i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9')
            d[--pos] = char(c);
    }
}

void appendByteDigits(QByteArray& out, std::string_view cp1252, int width)
{
    if (width <= 0)
        return;
    const ByteTables& t = byteTables();
    char* d = grow(out, width, '0');
    qsizetype pos = width;
    for (qsizetype i = qsizetype(cp1252.size()) - 1; i >= 0 && pos > 0; --i)
        if (const char c = t.digit[static_cast<unsigned char>(cp1252[std::size_t(i)])])
            d[--pos] = c;
}

void appendByteDigits(QByteArray& out, std::uint64_t n, int width)
{
    if (width <= 0)
        return;
    char* d = grow(out, width, '0');
    qsizetype pos = width;
    do {
        d[--pos] = char('0' + n % 10);
        n /= 10;
    } while (n != 0 && pos > 0);
}

void appendByteText(QByteArray& out, QStringView text, int width)
{
    if (width <= 0)
        return;
    const qsizetype n = std::min<qsizetype>(text.size(), width);
    text::appendFileBytes(out, text.first(n));
    appendByteFill(out, width - n, ' ');
}

void appendByteText(QByteArray& out, std::string_view cp1252, int width)
{
    if (width <= 0)
        return;
    const ByteTables& t = byteTables();
    const qsizetype n = std::min<qsizetype>(qsizetype(cp1252.size()), width);
    char* d = grow(out, width, ' ');
    for (qsizetype i = 0; i < n; ++i)
        d[i] = t.file[static_cast<unsigned char>(cp1252[std::size_t(i)])];
}

// One field as bytes; the kinds with no byte step here go through the text.
void appendPadFieldBytes(QByteArray& out, PadEncoding encoding, int width, const PadValue& value)
{
    switch (encoding) {
    case PadEncoding::Numeric:
        if (const QString* t = value.textIf())
            return appendByteDigits(out, QStringView(*t), width);
        if (const PadValue::Cp1252* b = value.cp1252If())
            return appendByteDigits(out, b->bytes, width);
        if (const std::int64_t* i = value.integerIf())
            return appendByteDigits(out, magnitude(*i), width);
        break;
    case PadEncoding::Text:
    case PadEncoding::Digits:
        if (const QString* t = value.textIf())
            return appendByteText(out, QStringView(*t), width);
        if (const PadValue::Cp1252* b = value.cp1252If())
            return appendByteText(out, b->bytes, width);
        break;
    case PadEncoding::Zeros: return appendByteFill(out, width, '0');
    case PadEncoding::Blanks: return appendByteFill(out, width, ' ');
    case PadEncoding::Date: {
        int year = 0, month = 0, day = 0;
        value.toDate().getDate(&year, &month, &day);
        if (year >= 1000 && year <= 9999) {
            const std::uint64_t ddmmyyyy = std::uint64_t(day) * 1000000 + std::uint64_t(month) * 10000 + std::uint64_t(year);
            return appendByteDigits(out, ddmmyyyy, width);
        }
        break;
    }
    case PadEncoding::Amount:
        return appendByteDigits(out, magnitude(value.toDecimal().abs().rescaled(2).units()), width);
    default: break;
    }
    QString text;
    appendPadField(text, encoding, width, value);
    text::appendFileBytes(out, text);
}

} // namespace

void appendPadField(QString& out, PadEncoding encoding, int width, const PadValue& value)
{
    switch (encoding) {
    case PadEncoding::Numeric: appendNumeric(out, value, width); return;
    case PadEncoding::Text:
    case PadEncoding::Digits:
        if (const QString* t = value.textIf())
            appendText(out, *t, width);
        else if (const PadValue::Cp1252* b = value.cp1252If())
            appendText(out, b->bytes, width);
        else
            appendText(out, value.toText(), width);
        return;
    case PadEncoding::Zeros: appendFill(out, width, u'0'); return;
    case PadEncoding::Blanks: appendFill(out, width, u' '); return;
    case PadEncoding::Date: {
        int year = 0, month = 0, day = 0;
        value.toDate().getDate(&year, &month, &day);   // out of range for an invalid date
        if (year >= 1000 && year <= 9999) {
            const std::uint64_t ddmmyyyy = std::uint64_t(day) * 1000000 + std::uint64_t(month) * 10000 + std::uint64_t(year);
            // ddmmyyyy has 8 digits but for a day below 10; the zero-fill
            // to the width restores its leading zero.
            appendDigits(out, ddmmyyyy, width);
            return;
        }
        break;
    }
    case PadEncoding::Amount: appendCents(out, value.toDecimal(), width); return;
    case PadEncoding::Sign:
        appendText(out, value.toDecimal().sign() < 0 ? u"-" : u"+", width);
        return;
    default: break;
    }
    out += encodePadField(encoding, width, value);
}

bool padFieldIsDigits(PadEncoding encoding, int width, const PadValue& value)
{
    if (encoding != PadEncoding::Digits)
        return true;
    if (const PadValue::Cp1252* b = value.cp1252If())
        return qsizetype(b->bytes.size()) == width
            && std::all_of(b->bytes.begin(), b->bytes.end(), [](char c) { return c >= '0' && c <= '9'; });
    const QString text = value.toText();
    return text.size() == width
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool padFieldFits(PadEncoding encoding, int width, const PadValue& value)
{
    if (encoding != PadEncoding::Amount && encoding != PadEncoding::SignedAmount)
        return true;
    const Decimal amount = value.toDecimal();
    // A negative signed amount gives one position to its sign.
    const int digits = encoding == PadEncoding::SignedAmount && amount.sign() < 0 ? width - 1 : width;
    std::uint64_t n = magnitude(amount.abs().rescaled(2).units());
    for (int i = 0; i < digits && n != 0; ++i)
        n /= 10;
    return n == 0;
}

QString encodePadField(PadEncoding encoding, int width, const PadValue& value)
{
    switch (encoding) {
    case PadEncoding::Numeric: return shell::NUMERICOTCE(value.toText(), width);
    case PadEncoding::NumericX: return shell::NUMERICOXTCE(value.toText(), width);
    case PadEncoding::Text:
    case PadEncoding::Digits: return shell::PreencheEspacosDir(width, value.toText());
    case PadEncoding::CleanText:
        return shell::PreencheEspacosDir(width, shell::TIRACARACTERTCE(value.toText()));
    case PadEncoding::Zeros: return QString(width, u'0');
    case PadEncoding::Blanks: return QString(width, u' ');
    case PadEncoding::Date: {
        const QDate d = value.toDate();
        const QString text = d.isValid() ? shell::DataDDMMAAAA(d) : value.toText();
        return shell::NUMERICOTCE(text, width);
    }
    case PadEncoding::Amount: return cents(value.toDecimal(), width);
    case PadEncoding::Sign:
        return shell::PreencheEspacosDir(width, value.toDecimal().sign() < 0 ? QStringLiteral("-") : QStringLiteral("+"));
    case PadEncoding::SignedAmount: {
        const Decimal amount = value.toDecimal();
        if (amount.sign() < 0)
            return QStringLiteral("-") + cents(amount, width - 1);
        return cents(amount, width);
    }
    case PadEncoding::ZeroFilled: return shell::PreencheZerosEsq(value.toText(), width);
    }
    return QString(width, u' ');
}

PadLayout::PadLayout(const char* name, int length, std::initializer_list<PadField> fields)
    : m_name(name), m_length(length), m_fields(fields)
{
    for (const PadField& f : m_fields)
        m_valueCount += takesValue(f.encoding) ? 1 : 0;
}

bool PadLayout::isConsistent() const
{
    int sum = 0;
    for (const PadField& f : m_fields) {
        if (f.width <= 0)
            return false;
        sum += f.width;
    }
    return sum == m_length;
}

int PadLayout::valueCount() const
{
    return m_valueCount;
}

QString PadLayout::format(std::span<const PadValue> values) const
{
    QString line;
    // Only amounts: a number not given its digits is the writer's to report
    // (appendTo), and a line made here is written as given.
    if (const auto overflow = appendTo(line, values); overflow && overflow->kind == PadOverflow::Kind::TooLarge)
        throw PadValueTooLarge(*overflow);
    return line;
}

namespace {

struct KeyField {
    const char* field;
    const char* label;
};

struct RecordKey {
    const char* layout;
    KeyField fields[5];   // up to the first with a null field
};

// The fields that tell the user which record a line is, by layout.
const RecordKey kRecordKeys[] = {
    {"EMPENHO", {{"NUMERO_EMPENHO", "empenho"}}},
    {"LIQUIDAC", {{"NUMERO_EMPENHO", "empenho"}, {"NUMSUB", "liquidação"}}},
    {"PAGAMENT", {{"NUMERO_EMPENHO", "empenho"}, {"ORDPGSEQ", "pagamento"}}},
    {"BAL_DESP", {{"ORGAO", "órgão"}, {"UNIDADE", "unidade"}, {"PROJATIV", "ação"}, {"CATEC", "elemento"}}},
    {"BRUB_ANT", {{"ORGAO", "órgão"}, {"UNIDADE", "unidade"}, {"CATEC", "rubrica"}}},
    {"BAL_REC", {{"CODRE", "receita"}, {"UNIORCAM", "unidade orçamentária"}}},
    {"RECEITA", {{"CODRE", "receita"}, {"UNIORCAM", "unidade orçamentária"}}},
    {"BREC_ANT", {{"CODRECEITA", "receita"}, {"CODORGAO", "unidade orçamentária"}}},
    {"REC_ANT", {{"CODRECEITA", "receita"}, {"CODORGAO", "unidade orçamentária"}}},
    {"BVER_ANT", {{"CODRECEITA", "conta"}, {"CODORGAO", "unidade orçamentária"}}},
    {"BAL_VER", {{"BALCO", "conta"}, {"UNIORCAM", "unidade orçamentária"}}},
    {"RD_EXTRA", {{"BALCO", "conta"}, {"UNIORCAM", "unidade orçamentária"}}},
    {"BVMOVANT", {{"BALCO", "conta"}, {"UNIORCAM", "unidade orçamentária"}}},
    {"CTA_DISP", {{"BALCO_TCE", "conta"}, {"UNIORCAM", "unidade orçamentária"}}},
    {"TCE_4111", {{"BALCO", "conta"}, {"SEQ_SAGRES", "lançamento"}}},
    {"DECRETO", {{"DECRETO", "decreto"}, {"LEI", "lei"}}},
};

QString fieldText(const QString& line, qsizetype at, int width)
{
    return line.mid(at, width).trimmed();
}

QString fieldText(const QByteArray& line, qsizetype at, int width)
{
    return text::fromCp1252(line.mid(at, width)).trimmed();
}

// The record of the line at `start` of `out`, as recordOf names it.
template <typename Buffer>
QString recordAt(const PadLayout& layout, const Buffer& out, qsizetype start)
{
    const auto key = std::find_if(std::begin(kRecordKeys), std::end(kRecordKeys), [&](const RecordKey& k) {
        return std::strcmp(k.layout, layout.name()) == 0;
    });
    if (key == std::end(kRecordKeys))
        return QString();
    QStringList parts;
    for (const KeyField& k : key->fields) {
        if (!k.field)
            break;
        qsizetype at = start;
        for (const PadField& f : layout.fields()) {
            if (std::strcmp(f.name, k.field) == 0) {
                parts << QString::fromUtf8(k.label) + u' ' + fieldText(out, at, f.width);
                break;
            }
            at += f.width;
        }
    }
    return parts.join(QStringLiteral(", "));
}

void appendField(QString& out, PadEncoding encoding, int width, const PadValue& value)
{
    appendPadField(out, encoding, width, value);
}

void appendField(QByteArray& out, PadEncoding encoding, int width, const PadValue& value)
{
    appendPadFieldBytes(out, encoding, width, value);
}

// One record appended as text or as the file's bytes: the same fields,
// checks and overflow either way. A malformed layout leaves `out` as it was.
template <typename Buffer>
std::optional<PadOverflow> appendRecord(const PadLayout& layout, Buffer& out, std::span<const PadValue> values)
{
    if (int(values.size()) != layout.valueCount())
        throw std::logic_error(std::string("layout ") + layout.name() + ": expected "
                               + std::to_string(layout.valueCount()) + " values, got "
                               + std::to_string(values.size()));
    const qsizetype start = out.size();
    out.reserve(start + layout.length() + 2);
    std::size_t next = 0;
    static const PadValue kNone;
    std::optional<PadOverflow> overflow;
    for (const PadField& f : layout.fields()) {
        const PadValue& v = takesValue(f.encoding) ? values[next++] : kNone;
        if (!overflow && !padFieldFits(f.encoding, f.width, v))
            overflow = PadOverflow{QString::fromLatin1(f.name), f.width,
                                   shell::FormataValorRelatorio(v.toDecimal()), {}};
        else if (!overflow && !padFieldIsDigits(f.encoding, f.width, v))
            overflow = PadOverflow{QString::fromLatin1(f.name), f.width, u'"' + v.toText() + u'"', {},
                                   PadOverflow::Kind::NotDigits};
        appendField(out, f.encoding, f.width, v);
    }
    if (out.size() - start != layout.length()) {
        const qsizetype made = out.size() - start;
        out.resize(start);
        throw std::logic_error(std::string("layout ") + layout.name() + ": line of " + std::to_string(made)
                               + " characters, expected " + std::to_string(layout.length()));
    }
    if (overflow)
        overflow->record = recordAt(layout, out, start);
    return overflow;
}

} // namespace

QString PadLayout::recordOf(const QString& line) const
{
    return recordAt(*this, line, 0);
}

std::optional<PadOverflow> PadLayout::appendTo(QString& line, std::span<const PadValue> values) const
{
    return appendRecord(*this, line, values);
}

std::optional<PadOverflow> PadLayout::appendBytes(QByteArray& bytes, std::span<const PadValue> values) const
{
    return appendRecord(*this, bytes, values);
}

} // namespace volda::siapc
