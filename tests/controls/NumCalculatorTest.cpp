#include <gtest/gtest.h>

#include "controls/NumCalculator.h"

using namespace volda::controls;
using volda::Decimal;

namespace {

// Plays keys: digits and ',' enter, + - * / operate, = result, % percent,
// T sign, E clear entry, L clear all, < backspace.
QString play(const char* keys, Decimal start = Decimal())
{
    NumCalculator calc;
    calc.start(start);
    for (const char* k = keys; *k; ++k) {
        switch (*k) {
        case '+': case '-': case '*': case '/': calc.pressOperator(QChar(*k)); break;
        case '=': calc.result(); break;
        case '%': calc.percent(); break;
        case 'T': calc.sign(); break;
        case 'E': calc.clearEntry(); break;
        case 'L': calc.clearAll(); break;
        case '<': calc.enterChar(u'\b'); break;
        default: calc.enterChar(QChar(*k)); break;
        }
    }
    return calc.display();
}

TEST(NumCalculator, SequencesTable)
{
    struct Case {
        const char* keys;
        const char* display;
    };
    const Case cases[] = {
        {"7+3=", "10"},
        {"10/0=", "E"},
        {"200+10%", "20"},
        {"5T", "-5"},
        {"12E", "0"},
        {"12+3E4=", "16"},       // Esc clears only the entry
        {"1/3=", "0,333333333333333"},
        {"2/3=", "0,666666666666667"},
        {"0,1+0,2=", "0,3"},     // exact, no binary fractions
        {"1,5*1,5=", "2,25"},
        {"9-12=", "-3"},
        {"2+3+4=", "9"},         // chained operators apply as they go
        {"12<<", "0"},
        {"1,2,3", "1,23"},       // a second separator is ignored
        {"123456789012345678", "12345678901234"}, // entry holds 14 characters
        {"99999999999999*99=", "E"},              // 1e15 or more
        {"99999999999999*99999999999999=", "E"},  // past the exact type: no failure
        {",+2=", "2"},           // a lone separator reads 0
        {"5+L", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(play(c.keys), QString::fromLatin1(c.display)) << c.keys;
}

TEST(NumCalculator, StartsFromTheEditValue)
{
    EXPECT_EQ(play("", Decimal::fromScaled(123450, 2)), "1234,5");
    EXPECT_EQ(play("+1=", Decimal::fromScaled(150, 2)), "2,5");
    EXPECT_EQ(play("T", Decimal::fromInt(8)), "-8");
}

TEST(NumCalculator, DivisionByZeroClearsEverything)
{
    NumCalculator calc;
    calc.start(Decimal::fromInt(10));
    calc.pressOperator(u'/');
    calc.enterChar(u'0');
    calc.result();
    EXPECT_TRUE(calc.showsError());
    EXPECT_TRUE(calc.accumulator().isZero());
    EXPECT_EQ(calc.pendingOperator(), NumCalculator::kNone);
}

} // namespace
