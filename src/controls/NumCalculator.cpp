#include "controls/NumCalculator.h"

#include <optional>

#include "controls/NumEditRules.h"

namespace volda::controls {
namespace {

using volda::Decimal;
using i128 = __int128;

constexpr int kSignificant = 15;

i128 pow10(int n)
{
    i128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

int digitCount(i128 v)
{
    if (v < 0)
        v = -v;
    int n = 0;
    while (v > 0) {
        v /= 10;
        ++n;
    }
    return n;
}

// v / 10^k rounded half away from zero.
i128 dropDigits(i128 v, int k)
{
    if (k <= 0)
        return v;
    const i128 d = pow10(k);
    const bool neg = v < 0;
    i128 m = neg ? -v : v;
    i128 q = m / d;
    if ((m % d) * 2 >= d)
        ++q;
    return neg ? -q : q;
}

// units * 10^-scale rounded to 15 significant digits and at most 18
// decimals; nullopt when the integral part does not fit the exact type.
std::optional<Decimal> normalise(i128 units, int scale)
{
    int drop = std::max(digitCount(units) - kSignificant, scale - Decimal::kMaxScale);
    drop = std::min(std::max(drop, 0), scale);
    units = dropDigits(units, drop);
    scale -= drop;
    while (scale > 0 && units % 10 == 0) {
        units /= 10;
        --scale;
    }
    if (digitCount(units) > 18)
        return std::nullopt;
    return Decimal::fromScaled(static_cast<std::int64_t>(units), scale);
}

std::optional<Decimal> add(const Decimal& a, const Decimal& b)
{
    const int scale = std::max(a.scale(), b.scale());
    const i128 x = static_cast<i128>(a.units()) * pow10(scale - a.scale());
    const i128 y = static_cast<i128>(b.units()) * pow10(scale - b.scale());
    return normalise(x + y, scale);
}

std::optional<Decimal> multiply(const Decimal& a, const Decimal& b)
{
    // Both operands hold at most 18 digits, so the product fits 128 bits.
    return normalise(static_cast<i128>(a.units()) * b.units(), a.scale() + b.scale());
}

// b must not be zero.
std::optional<Decimal> divide(const Decimal& a, const Decimal& b)
{
    // a / b = (ua * 10^sb) / (ub * 10^sa); long division until two digits
    // beyond the shown precision are known.
    i128 num = static_cast<i128>(a.units()) * pow10(b.scale());
    i128 den = static_cast<i128>(b.units()) * pow10(a.scale());
    const bool neg = (num < 0) != (den < 0);
    if (num < 0)
        num = -num;
    if (den < 0)
        den = -den;
    i128 q = num / den;
    i128 rest = num % den;
    if (digitCount(q) > 18)
        return std::nullopt;
    int scale = 0;
    while (rest != 0 && digitCount(q) < kSignificant + 2 && scale < 36) {
        rest *= 10;
        q = q * 10 + rest / den;
        rest %= den;
        ++scale;
    }
    return normalise(neg ? -q : q, scale);
}

} // namespace

void NumCalculator::clearAll()
{
    m_acc = Decimal();
    m_entry.clear();
    m_operator = kNone;
    m_enterChanged = false;
    m_display = QStringLiteral("0");
}

void NumCalculator::start(const Decimal& value)
{
    clearAll();
    m_acc = value;
    m_display = FormatGeneral(value);
}

Decimal NumCalculator::entryValue() const
{
    // An entry of only a separator or a sign reads 0, like an empty one.
    return TextToNumber(m_entry).value_or(Decimal());
}

void NumCalculator::enterChar(QChar c)
{
    if (c == u'.' || c == u',' || c == QChar(0x00B7))
        c = kDecimalSeparator;
    if (c == u'\b') {
        m_entry.chop(1);
        m_display = m_entry.isEmpty() ? QStringLiteral("0") : m_entry;
        return;
    }
    if (c == kDecimalSeparator && m_entry.contains(kDecimalSeparator))
        return;
    if (c != kDecimalSeparator && !(c >= u'0' && c <= u'9'))
        return;
    if (m_entry.size() < kMaxEntry)
        m_entry += c;
    m_enterChanged = true;
    m_display = m_entry;
}

bool NumCalculator::apply()
{
    const Decimal x = entryValue();
    std::optional<Decimal> r;
    if (m_operator == u'+')
        r = add(m_acc, x);
    else if (m_operator == u'-')
        r = add(m_acc, -x);
    else if (m_operator == kMultiply)
        r = multiply(m_acc, x);
    else if (m_operator == kDivide)
        r = x.isZero() ? std::nullopt : divide(m_acc, x);
    else
        r = m_acc;
    if (!r) {
        clearAll();
        m_display = QStringLiteral("E");
        return false;
    }
    m_acc = *r;
    return true;
}

void NumCalculator::show()
{
    if (showsError())
        return;
    static const Decimal limit = Decimal::fromInt(1000000000000000LL);
    m_display = m_acc.abs() >= limit ? QStringLiteral("E") : FormatGeneral(m_acc);
}

void NumCalculator::pressOperator(QChar op)
{
    if (op == u'*')
        op = kMultiply;
    else if (op == u'/')
        op = kDivide;
    if (m_enterChanged && m_operator != kNone) {
        apply();
        show();
        m_entry.clear();
    } else if (m_acc.isZero() || !m_entry.isEmpty()) {
        m_acc = entryValue();
        m_entry.clear();
    }
    m_operator = op;
    m_enterChanged = false;
}

void NumCalculator::result()
{
    if (!m_enterChanged || m_operator == kNone)
        return;
    apply();
    show();
    m_entry.clear();
    m_operator = kNone;
    m_enterChanged = false;
}

void NumCalculator::percent()
{
    if (m_entry.isEmpty())
        return;
    const std::optional<Decimal> part = multiply(entryValue(), m_acc);
    const std::optional<Decimal> value = part ? divide(*part, Decimal::fromInt(100)) : std::nullopt;
    if (!value) {
        clearAll();
        m_display = QStringLiteral("E");
        return;
    }
    m_entry = FormatGeneral(*value).left(kMaxEntry);
    m_display = m_entry;
}

void NumCalculator::sign()
{
    if (m_acc.isZero() || !m_entry.isEmpty()) {
        if (m_entry.isEmpty())
            return;
        if (m_entry.startsWith(u'-'))
            m_entry.remove(0, 1);
        else
            m_entry.prepend(u'-');
        m_display = m_entry;
        return;
    }
    m_acc = -m_acc;
    show();
}

void NumCalculator::clearEntry()
{
    m_entry.clear();
    m_display = QStringLiteral("0");
}

} // namespace volda::controls
