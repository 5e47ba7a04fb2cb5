/*
 * Pins the helpers that build fixed-width fields, where the side that survives a cut matters as
 * much as the padding. Text fields and the two Preenche zero fillers keep the left end of the
 * input, while the digit-filtering functions keep the right end. A width of zero or less gives an
 * empty text in the cases that try it.
 */
#include <gtest/gtest.h>

#include "shell/funcoes/FuncoesCampo.h"

using namespace volda::shell;

namespace {

// One row of a field table; `name` is printed on failure, and `width` counts characters, not UTF-8
// bytes.
struct FieldCase {
    const char* name;
    QString input;
    int width;
    QString expected;
};

} // namespace

// Text fields keep their leftmost characters; the width comes first.
TEST(FuncoesCampo, PreencheEspacosDirCutsRightAndPadsWithBlanks)
{
    const FieldCase cases[] = {
        {"cut", "ABCDEFG", 5, "ABCDE"},
        {"pad", "AB", 5, "AB   "},
        {"empty", "", 5, "     "},
        {"exact", "ABCDE", 5, "ABCDE"},
        {"zero width", "ABC", 0, ""},
        {"negative width", "ABC", -3, ""},
        {"accents count one each", QString::fromUtf8("SÃO"), 4, QString::fromUtf8("SÃO ")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreencheEspacosDir(c.width, c.input), c.expected) << c.name;
}

// PreencheZerosEsq keeps the LEFTMOST characters, unlike the numeric fields.
TEST(FuncoesCampo, PreencheZerosKeepLeftmostCharacters)
{
    const FieldCase esq[] = {
        {"pad", "123", 5, "00123"},
        {"cut keeps left", "1234567", 5, "12345"},
        {"empty", "", 3, "000"},
        {"letters stay", "AB", 4, "00AB"},
        {"zero width", "12", 0, ""},
    };
    for (const auto& c : esq)
        EXPECT_EQ(PreencheZerosEsq(c.input, c.width), c.expected) << c.name;

    // Zeros go on the right here, so "12" becomes "12000"; the filler is for text codes, as it
    // would change the value of a number.
    const FieldCase dir[] = {
        {"pad", "12", 5, "12000"},
        {"cut keeps left", "1234567", 5, "12345"},
        {"zero width", "12", 0, ""},
    };
    for (const auto& c : dir)
        EXPECT_EQ(PreencheZerosDir(c.input, c.width), c.expected) << c.name;
}

TEST(FuncoesCampo, ReplicaDireitaEhDigito)
{
    EXPECT_EQ(Replica(3, u'0'), "000");
    EXPECT_EQ(Replica(0, u'0'), "");
    EXPECT_EQ(Replica(-2, u'0'), "");

    // Asking for more characters than there are returns the whole text without padding.
    EXPECT_EQ(Direita("ABCDEF", 2), "EF");
    EXPECT_EQ(Direita("AB", 5), "AB");
    EXPECT_EQ(Direita("AB", 0), "");

    // A substring of "0123456789", not "all digits".
    struct Case { const char* in; bool expected; };
    // "345" passes because its digits are neighbours in that string, and "13" fails because they
    // are not. The empty text must be refused by a test of its own, since a plain substring search
    // would find it.
    const Case digit[] = {{"0", true}, {"9", true}, {"a", false}, {"", false}, {" ", false},
                          {"345", true}, {"13", false}, {"0123456789", true}};
    for (const auto& c : digit)
        EXPECT_EQ(EhDigito(QString::fromLatin1(c.in)), c.expected) << c.in;
}

// Zero-filled numeric fields keep the RIGHTMOST digits; signs, separators
// and letters disappear.
TEST(FuncoesCampo, NumericFieldsKeepRightmostDigits)
{
    // Only ASCII 0 to 9 count: the Arabic digit in the last case is dropped, although
    // QChar::isDigit() would accept it.
    const FieldCase cases[] = {
        {"amount in cents", "1.234,56", 10, "0000123456"},
        {"sign lost", "-12,30", 6, "001230"},
        {"empty", "", 4, "0000"},
        {"no digits", "abc,-", 5, "00000"},
        {"cut keeps right", "123456", 4, "3456"},
        {"accented and blanks", QString::fromUtf8(" 1 ã 2 "), 3, "012"},
        {"x dropped", "12x", 4, "0012"},
        {"zero width", "123", 0, ""},
        {"unicode digit is not a digit", QString::fromUtf8("1٣2"), 3, "012"},
    };
    // The three functions run over the same rows, so a change to one that breaks their agreement
    // shows up here.
    for (const auto& c : cases) {
        EXPECT_EQ(FormataNumero(c.input, c.width), c.expected) << c.name;
        EXPECT_EQ(FormataNumeroLicitacon(c.input, c.width), c.expected) << c.name;
        EXPECT_EQ(StrZeroDigitos(c.input, c.width), c.expected) << c.name;
    }
}

TEST(FuncoesCampo, FormataNumeroSinalPutsSignInFirstPosition)
{
    // The sign uses up one position and the digits get the rest: "-1234567" at width 4 is "-" plus
    // the last three digits, "-567". A minus found anywhere in the input makes the field negative.
    const FieldCase cases[] = {
        {"negative", "-12,30", 6, "-01230"},
        {"positive", "12,30", 6, "001230"},
        {"minus in the middle", "12-30", 6, "-01230"},
        {"trailing minus", "1.500,00-", 8, "-0150000"},
        {"negative cut keeps right digits", "-1234567", 4, "-567"},
        {"dots removed", "1.000", 6, "001000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormataNumeroSinal(c.input, c.width), c.expected) << c.name;
}

TEST(FuncoesCampo, StrZeroAndStrZeroDigitosX)
{
    struct Case { long long value; int width; const char* expected; };
    // The minus is treated as an ordinary character of the number's text: -5 at width 4 gives
    // "00-5", and -123 at width 3 loses its sign to the cut.
    const Case cases[] = {
        {7, 2, "07"}, {123, 2, "23"}, {-5, 4, "00-5"}, {0, 3, "000"}, {42, 0, ""}, {-123, 3, "123"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrZero(c.value, c.width), QString::fromLatin1(c.expected)) << c.value;

    // Here x keeps the case it was typed in, and other letters such as y are dropped before the
    // zeros are added.
    EXPECT_EQ(StrZeroDigitosX("12.345-x", 7), "012345x");   // case kept
    EXPECT_EQ(StrZeroDigitosX("X1y2", 4), "0X12");
    EXPECT_EQ(StrZeroDigitosX("x123456", 3), "456");
}
