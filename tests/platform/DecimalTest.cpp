/*
 * Pins down the text form, rounding, exact arithmetic and overflow limits of the fixed-point
 * decimal type. Results are mostly compared as printed text, so the number of places kept is
 * checked along with the value; comparison operators are used where trailing zeros must not
 * matter. Longer lists of cases run through one operation in a loop and name the input on failure.
 * Operands come mainly from text through a small local helper, so a break in parsing shows up in
 * the arithmetic tests too.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/db/Decimal.h"

using volda::Decimal;

namespace {

// The text must be one that parse accepts, because the optional is dereferenced without a check.
Decimal d(const char* s)
{
    return *Decimal::parse(QString::fromLatin1(s));
}

} // namespace

TEST(Decimal, ParseAndPrintRoundTrip)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"0", "0"}, {"12.34", "12.34"}, {"-0.05", "-0.05"}, {"+7", "7"},
        {" 1.500 ", "1.500"}, {"-123456789012.3456", "-123456789012.3456"}, {".5", "0.5"},
        // No negative zero: a zero read with a sign prints as zero.
        {"-0", "0"}, {"-0.00", "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(d(c.in).toString(), QString::fromLatin1(c.out)) << c.in;
}

TEST(Decimal, ParseRejectsJunk)
{
    // The last entry has twenty digits, more than a signed 64-bit count holds (about 9.22e18):
    // parse answers overflow with an empty optional, like bad syntax, and does not throw.
    for (const char* bad : {"", " ", "-", "1.2.3", "1,2", "abc", "1e5", "99999999999999999999"})
        EXPECT_FALSE(Decimal::parse(QString::fromLatin1(bad)).has_value()) << bad;
    EXPECT_EQ(Decimal::parse(u"1,25", u',')->toString(), "1.25");
}

TEST(Decimal, RoundsHalfAwayFromZero)
{
    struct Case { const char* in; int places; const char* out; };
    // Rounding never adds places: 1.2 rounded to 4 stays "1.2", while rescaled(4) further down
    // pads it to "1.2000".
    const Case cases[] = {
        {"2.345", 2, "2.35"}, {"-2.345", 2, "-2.35"}, {"2.344", 2, "2.34"},
        {"0.5", 0, "1"}, {"-0.5", 0, "-1"}, {"1.2", 4, "1.2"}, {"0.004999", 2, "0.00"},
        {"-0.004999", 2, "0.00"}, {"-0.4", 0, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(d(c.in).rounded(c.places).toString(), QString::fromLatin1(c.out)) << c.in;
    // Results that come out zero carry no sign either.
    EXPECT_EQ((-Decimal()).toString(), "0");
    EXPECT_EQ((d("-1.25") + d("1.25")).toString(), "0.00");
    EXPECT_EQ((d("-0.001") * d("0.001")).rounded(2).toString(), "0.00");
    EXPECT_EQ(d("-0.001").divided(d("3"), 2).toString(), "0.00");
    EXPECT_EQ(d("1.2").rescaled(4).toString(), "1.2000");
}

TEST(Decimal, ArithmeticIsExact)
{
    // 0.1 + 0.2 is exactly 0.3, unlike doubles.
    EXPECT_EQ(d("0.1") + d("0.2"), d("0.3"));
    // The operands are brought to the larger number of places first: 10250 - 255 = 9995
    // thousandths.
    EXPECT_EQ((d("10.25") - d("0.255")).toString(), "9.995");
    EXPECT_EQ((d("1.5") * d("-2.25")).toString(), "-3.375");
    EXPECT_EQ(d("10").divided(d("3"), 2).toString(), "3.33");
    EXPECT_EQ(d("-2").divided(d("3"), 2).toString(), "-0.67");
    // The exact quotient is -0.125, a tie at two places, so it goes away from zero to -0.13.
    EXPECT_EQ(d("1").divided(d("-8"), 2).toString(), "-0.13");
    EXPECT_THROW(d("1").divided(d("0"), 2), std::domain_error);
    EXPECT_LT(d("-1.5"), d("-1.49"));
    EXPECT_EQ(d("1.50"), d("1.5"));
    EXPECT_EQ(d("-7.99").truncated(), -7);
}

// A product rounded to its places once: exact in between, even where the
// unrounded product has more than 64 bits of units.
TEST(Decimal, MultipliedRoundsTheExactProductOnce)
{
    struct Case { const char* a; const char* b; int places; const char* out; };
    // In units the first product is 9e12 * 3e8 = 2.7e21, beyond 64 bits, yet the rounded result
    // (2.7e15 hundredths) fits. The next two straddle the tie: 0.0025 gives 0.00 and 0.005 gives
    // 0.01.
    const Case cases[] = {
        {"900000000.0000", "30000.0000", 2, "27000000000000.00"},
        {"2.5000", "0.0010", 2, "0.00"},
        {"2.5000", "0.0020", 2, "0.01"},
        {"-2.5000", "0.0020", 2, "-0.01"},
        {"-0.0001", "0.0001", 2, "0.00"},
        {"1.5", "3", 2, "4.50"},
        {"12.345", "1", 0, "12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(d(c.a).multiplied(d(c.b), c.places).toString(), QString::fromLatin1(c.out))
            << c.a << " * " << c.b;
    EXPECT_THROW(Decimal::fromScaled(INT64_MAX, 0).multiplied(d("2"), 0), std::overflow_error);
    // The value itself fits, but two places multiply its units by 100, which does not.
    EXPECT_THROW(Decimal::fromScaled(INT64_MAX / 10, 0).multiplied(d("1"), 2), std::overflow_error);
}

TEST(Decimal, OverflowThrowsInsteadOfWrapping)
{
    const Decimal big = Decimal::fromScaled(INT64_MAX, 2);
    EXPECT_THROW(big + Decimal::fromScaled(1, 2), std::overflow_error);
    EXPECT_THROW(big.rescaled(3), std::overflow_error);
    // The text reaches the user when nothing above catches it.
    try {
        (void)(big + big);
        // Without this the test would pass when nothing is thrown.
        ADD_FAILURE() << "no overflow";
    } catch (const std::overflow_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Valor numérico fora do intervalo que o sistema calcula (mais de 18 dígitos)."));
    }
}
