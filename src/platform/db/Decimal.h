#pragma once

#include <cstdint>
#include <optional>

#include <QString>

namespace volda {

// Exact decimal amount: a signed 64-bit count of units of 10^-scale, the same
// shape Firebird stores NUMERIC/DECIMAL in. No binary floating point is ever
// involved in arithmetic or text conversion. Operations that would overflow
// 64 bits throw std::overflow_error instead of wrapping; its text, like
// every error text of this class, is the user's (Portuguese).
class Decimal {
public:
    static constexpr int kMaxScale = 18;

    constexpr Decimal() = default;
    // units * 10^-scale; scale in 0..18.
    static Decimal fromScaled(std::int64_t units, int scale);
    static Decimal fromInt(std::int64_t value) { return fromScaled(value, 0); }
    // Plain text: optional sign, digits, optional decimal separator and
    // digits. Blanks around are allowed; nothing else is. Empty -> nullopt.
    static std::optional<Decimal> parse(QStringView text, QChar decimalSeparator = u'.');

    std::int64_t units() const { return m_units; }
    int scale() const { return m_scale; }

    // The value at another scale; rounds half away from zero when the new
    // scale is smaller.
    Decimal rescaled(int scale) const;
    // Rounded to `places` decimals (half away from zero); never adds places.
    Decimal rounded(int places) const;
    // Units at `scale`, rounding half away from zero.
    std::int64_t toScaled(int scale) const { return rescaled(scale).units(); }
    // Integral part, truncated toward zero.
    std::int64_t truncated() const;

    bool isZero() const { return m_units == 0; }
    int sign() const { return m_units > 0 ? 1 : (m_units < 0 ? -1 : 0); }
    Decimal abs() const;

    Decimal operator-() const;
    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    // this / o rounded half away from zero to `scale` places; throws
    // std::domain_error on division by zero.
    Decimal divided(const Decimal& o, int scale) const;
    // this * o rounded half away from zero to `places` decimals; the product
    // is exact before the rounding, so only the result must fit 64 bits.
    Decimal multiplied(const Decimal& o, int places) const;

    int compare(const Decimal& o) const;
    bool operator==(const Decimal& o) const { return compare(o) == 0; }
    auto operator<=>(const Decimal& o) const { return compare(o) <=> 0; }

    // "-1234.50": every place of the scale, '.' as separator, no grouping.
    QString toString() const;
    // For charts and display scaling only; never feed it back into money.
    double toDouble() const;

private:
    std::int64_t m_units = 0;
    int m_scale = 0;
};

} // namespace volda
