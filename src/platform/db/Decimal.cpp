#include "platform/db/Decimal.h"

#include <limits>
#include <stdexcept>

namespace volda {
namespace {

using i128 = __int128;

i128 pow10(int n)
{
    i128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

std::int64_t narrow(i128 v)
{
    if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
        throw std::overflow_error("Valor numérico fora do intervalo que o sistema calcula (mais de 18 dígitos).");
    return static_cast<std::int64_t>(v);
}

// a / b rounded half away from zero; b > 0.
i128 divRound(i128 a, i128 b)
{
    const bool neg = a < 0;
    const i128 m = neg ? -a : a;
    i128 q = m / b;
    if ((m % b) * 2 >= b)
        ++q;
    return neg ? -q : q;
}

void checkScale(int scale)
{
    if (scale < 0 || scale > Decimal::kMaxScale)
        throw std::invalid_argument("Número de casas decimais fora do intervalo de 0 a 18.");
}

} // namespace

Decimal Decimal::fromScaled(std::int64_t units, int scale)
{
    checkScale(scale);
    Decimal d;
    d.m_units = units;
    d.m_scale = scale;
    return d;
}

std::optional<Decimal> Decimal::parse(QStringView text, QChar decimalSeparator)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool neg = false;
    if (t[0] == u'-' || t[0] == u'+') {
        neg = t[0] == u'-';
        ++i;
    }
    i128 units = 0;
    int scale = 0;
    bool sawDigit = false;
    bool sawSep = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            if (sawSep) {
                if (scale == kMaxScale)
                    return std::nullopt;
                ++scale;
            }
            units = units * 10 + (c.unicode() - u'0');
            if (units > std::numeric_limits<std::int64_t>::max())
                return std::nullopt;
            sawDigit = true;
        } else if (c == decimalSeparator && !sawSep) {
            sawSep = true;
        } else {
            return std::nullopt;
        }
    }
    if (!sawDigit)
        return std::nullopt;
    return fromScaled(static_cast<std::int64_t>(neg ? -units : units), scale);
}

Decimal Decimal::rescaled(int scale) const
{
    checkScale(scale);
    if (scale == m_scale)
        return *this;
    if (scale > m_scale)
        return fromScaled(narrow(static_cast<i128>(m_units) * pow10(scale - m_scale)), scale);
    return fromScaled(narrow(divRound(m_units, pow10(m_scale - scale))), scale);
}

Decimal Decimal::rounded(int places) const
{
    return places >= m_scale ? *this : rescaled(places);
}

std::int64_t Decimal::truncated() const
{
    return narrow(static_cast<i128>(m_units) / pow10(m_scale));
}

Decimal Decimal::abs() const
{
    return m_units < 0 ? -*this : *this;
}

Decimal Decimal::operator-() const
{
    return fromScaled(narrow(-static_cast<i128>(m_units)), m_scale);
}

Decimal Decimal::operator+(const Decimal& o) const
{
    const int s = std::max(m_scale, o.m_scale);
    const i128 a = static_cast<i128>(m_units) * pow10(s - m_scale);
    const i128 b = static_cast<i128>(o.m_units) * pow10(s - o.m_scale);
    return fromScaled(narrow(a + b), s);
}

Decimal Decimal::operator-(const Decimal& o) const
{
    return *this + (-o);
}

Decimal Decimal::operator*(const Decimal& o) const
{
    i128 p = static_cast<i128>(m_units) * o.m_units;
    int s = m_scale + o.m_scale;
    if (s > kMaxScale) {
        p = divRound(p, pow10(s - kMaxScale));
        s = kMaxScale;
    }
    return fromScaled(narrow(p), s);
}

Decimal Decimal::divided(const Decimal& o, int scale) const
{
    checkScale(scale);
    if (o.m_units == 0)
        throw std::domain_error("Divisão por zero num valor numérico.");
    // (a/10^sa) / (b/10^sb) * 10^scale = a * 10^(scale+sb-sa) / b
    i128 num = m_units;
    i128 den = o.m_units;
    const int shift = scale + o.m_scale - m_scale;
    if (shift >= 0)
        num *= pow10(shift);
    else
        den *= pow10(-shift);
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return fromScaled(narrow(divRound(num, den)), scale);
}

Decimal Decimal::multiplied(const Decimal& o, int places) const
{
    checkScale(places);
    const i128 p = static_cast<i128>(m_units) * o.m_units;
    const int s = m_scale + o.m_scale;
    if (s > places)
        return fromScaled(narrow(divRound(p, pow10(s - places))), places);
    return fromScaled(narrow(p), s).rescaled(places);
}

int Decimal::compare(const Decimal& o) const
{
    const int s = std::max(m_scale, o.m_scale);
    const i128 a = static_cast<i128>(m_units) * pow10(s - m_scale);
    const i128 b = static_cast<i128>(o.m_units) * pow10(s - o.m_scale);
    return a < b ? -1 : (a > b ? 1 : 0);
}

QString Decimal::toString() const
{
    const bool neg = m_units < 0;
    i128 m = m_units;
    if (neg)
        m = -m;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m > 0);
    while (digits.size() <= m_scale)
        digits.prepend(u'0');
    if (m_scale > 0)
        digits.insert(digits.size() - m_scale, u'.');
    if (neg)
        digits.prepend(u'-');
    return digits;
}

double Decimal::toDouble() const
{
    return static_cast<double>(m_units) / static_cast<double>(pow10(m_scale));
}

} // namespace volda
