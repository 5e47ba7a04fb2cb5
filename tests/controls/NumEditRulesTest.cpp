#include <gtest/gtest.h>

#include "controls/NumEditRules.h"

using namespace volda::controls;
using volda::Decimal;

namespace {

Decimal dec(const char* text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

TEST(NumEditRules, TextToNumberTable)
{
    struct Case {
        const char* text;
        const char* value;
    };
    const Case cases[] = {
        {"1.234,56", "1234.56"}, {"-12", "-12"},         {"12-", "12"},         {"", "0"},
        {"abc", "0"},            {"-", "0"},             {"-0,00", "0"},        {"R$ 1.234,56", "1234.56"},
        {"1,2,3", "1.23"},       {",5", "0.5"},          {"-,5", "-0.5"},       {"007", "7"},
        {"1234.56", "123456"},   {"999999999999999999", "999999999999999999"},
    };
    for (const Case& c : cases) {
        const std::optional<Decimal> v = TextToNumber(QString::fromUtf8(c.text));
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(*v, dec(c.value)) << c.text;
    }
    // More digits than the exact type holds are never read as something else.
    EXPECT_FALSE(TextToNumber(QStringLiteral("1234567890123456789")));
    EXPECT_FALSE(TextToNumber(QStringLiteral("0,1234567890123456789")));
}

TEST(NumEditRules, FormattingTable)
{
    struct Case {
        const char* value;
        int places;
        const char* fixed;
        const char* number;
    };
    const Case cases[] = {
        {"0", 2, "0,00", "0,00"},
        {"1234.5", 2, "1234,50", "1.234,50"},
        {"-1234567.125", 2, "-1234567,13", "-1.234.567,13"},
        {"999.5", 0, "1000", "1.000"},
        {"-0.004", 2, "0,00", "0,00"},
        {"12", 3, "12,000", "12,000"},
        {"123", 0, "123", "123"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFixed(dec(c.value), c.places), QString::fromLatin1(c.fixed)) << c.value;
        EXPECT_EQ(FormatNumber(dec(c.value), c.places), QString::fromLatin1(c.number)) << c.value;
    }
    EXPECT_EQ(FormatGeneral(dec("1234.5000")), "1234,5");
    EXPECT_EQ(FormatGeneral(dec("-0.25")), "-0,25");
    EXPECT_EQ(FormatGeneral(dec("10.00")), "10");
    EXPECT_EQ(FormatGeneral(dec("0.333333333333333333")), "0,333333333333333");
    EXPECT_EQ(FormatGeneral(dec("0.000001")), "0,000001"); // never an exponent
}

TEST(NumEditRules, KeyChainTable)
{
    struct Case {
        const char* name;
        const char* text;
        int selStart, selLength, decimals;
        char key;
        bool fits;
        NumKeyOutcome outcome;
        const char* result;
        int cursor;
    };
    using O = NumKeyOutcome;
    const Case cases[] = {
        {"digit among full decimals replaces", "12,34", 4, 0, 2, '9', true, O::Typed, "12,39", 5},
        {"digit after full decimals refused", "12,34", 5, 0, 2, '9', true, O::Refused, "12,34", 5},
        {"backspace in the decimals", "12,34", 4, 0, 2, '\b', true, O::Typed, "12,4", 3},
        {"minus makes negative, caret kept", "15", 1, 0, 2, '-', true, O::Handled, "-15", 2},
        {"minus makes positive again", "-15", 2, 0, 2, '-', true, O::Handled, "15", 1},
        {"minus on zero does nothing", "0", 1, 0, 2, '-', true, O::Handled, "0", 1},
        {"minus over a whole selection is typed", "15", 0, 2, 2, '-', true, O::Typed, "-", 1},
        {"nothing before the minus", "-15", 0, 0, 2, '5', true, O::Refused, "-15", 0},
        {"separator cuts extra digits", "1234", 1, 0, 2, ',', true, O::Typed, "1,23", 2},
        {"dot is the separator", "12", 2, 0, 2, '.', true, O::Typed, "12,", 3},
        {"second separator jumps after the first", "1,23", 4, 0, 2, ',', true, O::Handled, "1,23", 2},
        {"no separator without decimals", "12", 2, 0, 0, ',', true, O::Refused, "12", 2},
        {"letters refused", "12", 2, 0, 2, 'a', true, O::Refused, "12", 2},
        {"no room: dropped silently", "12", 2, 0, 2, '3', false, O::Dropped, "12", 2},
        {"no room but a selection: typed", "12", 0, 2, 2, '3', false, O::Typed, "3", 1},
        {"no room: minus on a negative still toggles", "-12", 3, 0, 2, '-', false, O::Handled, "12", 2},
        {"too many digits refused", "9999999999999999,99", 16, 0, 2, '9', true, O::Refused,
         "9999999999999999,99", 16},
        {"typing replaces the selection", "123", 1, 1, 2, '9', true, O::Typed, "193", 2},
    };
    for (const Case& c : cases) {
        NumKeyInput in;
        in.text = QString::fromLatin1(c.text);
        in.selStart = c.selStart;
        in.selLength = c.selLength;
        in.decimals = c.decimals;
        in.key = QChar(c.key);
        in.keyFits = c.fits;
        const NumKeyResult r = FilterNumKey(in);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_EQ(r.text, QString::fromLatin1(c.result)) << c.name;
        EXPECT_EQ(r.cursor, c.cursor) << c.name;
    }
}

TEST(NumEditRules, CalculatorOpensBelowOrAwayFromTheEdges)
{
    const QSize edit(100, 21);
    const QSize calc(124, 166);
    const QSize desktop(1024, 768);
    EXPECT_EQ(CalculatorTopLeft({100, 100}, edit, calc, desktop), QPoint(98, 118));
    EXPECT_EQ(CalculatorTopLeft({950, 100}, edit, calc, desktop), QPoint(950 + 100 - 124 - 2, 118));
    EXPECT_EQ(CalculatorTopLeft({100, 600}, edit, calc, desktop), QPoint(98, 600 - 166 - 2));
}

} // namespace
