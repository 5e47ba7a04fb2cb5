#include "siapc/frame/PadLayout.h"

#include <stdexcept>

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

QString encodePadField(PadEncoding encoding, int width, const PadValue& value)
{
    switch (encoding) {
    case PadEncoding::Numeric: return shell::NUMERICOTCE(value.toText(), width);
    case PadEncoding::NumericX: return shell::NUMERICOXTCE(value.toText(), width);
    case PadEncoding::Text: return shell::PreencheEspacosDir(width, value.toText());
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
    int n = 0;
    for (const PadField& f : m_fields)
        n += takesValue(f.encoding) ? 1 : 0;
    return n;
}

QString PadLayout::format(std::span<const PadValue> values) const
{
    if (int(values.size()) != valueCount())
        throw std::logic_error(std::string("layout ") + m_name + ": expected "
                               + std::to_string(valueCount()) + " values, got "
                               + std::to_string(values.size()));
    QString line;
    line.reserve(m_length);
    std::size_t next = 0;
    static const PadValue kNone;
    for (const PadField& f : m_fields) {
        const PadValue& v = takesValue(f.encoding) ? values[next++] : kNone;
        line += encodePadField(f.encoding, f.width, v);
    }
    if (line.size() != m_length)
        throw std::logic_error(std::string("layout ") + m_name + ": line of "
                               + std::to_string(line.size()) + " characters, expected "
                               + std::to_string(m_length));
    return line;
}

} // namespace volda::siapc
