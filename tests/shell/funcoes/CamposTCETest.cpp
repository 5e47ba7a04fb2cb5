/*
 * Pins the encoders that turn free text and amounts into field content. The text encoder
 * upper-cases, strips accents and replaces or drops punctuation without fixing a length, while the
 * numeric ones filter the characters first and then fill with zeros or cut on the left to reach
 * the width. Tables of named cases drive them, and the name is printed when a case fails.
 */
#include <gtest/gtest.h>

#include "shell/funcoes/CamposTCE.h"
#include "shell/funcoes/FuncoesTexto.h"

using namespace volda::shell;

namespace {

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(CamposTCE, TiracaracterKeepsSingleBlanksBetweenWords)
{
    struct Case { const char* name; QString in; QString out; };
    // A run of blanks is halved, rounding up: 3 leave 2, 4 leave 2 and 5 leave 3. The dash goes
    // before that step, so " - " counts as two blanks and leaves one. Apostrophes and slashes turn
    // into a blank instead of vanishing.
    const Case cases[] = {
        {"spaced dash", "Rua 7 de Setembro - Centro", "RUA 7 DE SETEMBRO CENTRO"},
        {"three blanks leave two", "A   B", "A  B"},
        {"four blanks leave two", "A    B", "A  B"},
        {"five blanks leave three", "A     B", "A   B"},
        {"apostrophe", u8("D'Ávila"), "D AVILA"},
        {"line feed inside kept", "linha1\nlinha2", "LINHA1\nLINHA2"},
        {"cr inside becomes blank", "a\rb", "A B"},
        {"only blanks", "    ", ""},
        {"pipe and comma kept", "a|b,c", "A|B,C"},
        {"slashes", "1/2\\3", "1 2 3"},
        {"removed punctuation", u8("a-b`c´d–e_f.g"), "ABCDEFG"},
        {"accents and ordinals", u8("1º Ofício Ç ª"), u8("1º OFICIO C ª")},
        {"not padded or cut", "x", "X"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TIRACARACTERTCE(c.in), c.out) << c.name;
}

TEST(CamposTCE, TiracaracterDiffersFromTiraCaracterOnlyInBlanks)
{
    const QString in = u8(" São  José - D'Ávila ");
    EXPECT_EQ(TIRACARACTERTCE(in), "SAO JOSE D AVILA");
    EXPECT_EQ(TiraCaracter(in), "SAOJOSEDAVILA");
}

TEST(CamposTCE, NumericEncodersZeroFillAndKeepRightmost)
{
    struct Case { const char* name; const char* in; int width; const char* out; };
    // The separator is dropped, not interpreted: "-15,00" becomes the digits 1500 and then
    // "001500". An amount must therefore arrive with its two decimals to be read as cents.
    const Case numerico[] = {
        {"empty", "", 4, "0000"},
        {"amount in cents, sign dropped", "-15,00", 6, "001500"},
        {"amount with thousands", "1.234,50", 13, "0000000123450"},
        {"cut keeps right", "12345678", 4, "5678"},
        {"year to two digits", "2024", 2, "24"},
        {"x dropped", "12x", 3, "012"},
        {"zero width", "12", 0, ""},
    };
    for (const auto& c : numerico)
        EXPECT_EQ(NUMERICOTCE(QString::fromLatin1(c.in), c.width), QString::fromLatin1(c.out))
            << c.name;

    const Case strzero[] = {
        {"no digits", "abc", 3, "000"},
        {"zero width", "123", 0, ""},
        {"mixed", "a1b2", 4, "0012"},
        {"cut keeps right", "98765", 2, "65"},
    };
    for (const auto& c : strzero)
        EXPECT_EQ(STRZEROTCE(QString::fromLatin1(c.in), c.width), QString::fromLatin1(c.out))
            << c.name;

    // The X takes up a position like a digit, so a cut from the left can remove it: "x12345" at
    // width 3 gives "345".
    const Case numericox[] = {
        {"x upper-cased", "12.345-x", 7, "012345X"},
        {"capital kept", "X1", 3, "0X1"},
        {"other letters dropped", "a1y2", 3, "012"},
        {"cut keeps right", "x12345", 3, "345"},
    };
    for (const auto& c : numericox)
        EXPECT_EQ(NUMERICOXTCE(QString::fromLatin1(c.in), c.width), QString::fromLatin1(c.out))
            << c.name;
}
