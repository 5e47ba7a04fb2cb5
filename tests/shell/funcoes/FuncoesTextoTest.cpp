/*
 * Pins the text clean-up functions, from single steps such as trimming, ASCII upper-casing and
 * accent removal to TiraCaracter, whose results show these effects combined. What is left
 * untouched matters as much as what is removed, so the cases include characters that must survive.
 * The functions are called directly on literals and need no setup.
 */
#include <gtest/gtest.h>

#include "shell/funcoes/FuncoesTexto.h"

using namespace volda::shell;

namespace {

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(FuncoesTexto, TiraCaracterRemovesBlanksPunctuationAndAccents)
{
    struct Case { const char* name; QString in; QString out; };
    // Control characters go only at the ends: "\t abc \r\n" loses them, while the line feed inside
    // "a\nb" stays. Blanks are removed everywhere.
    const Case cases[] = {
        {"accents and blanks", u8("São José"), "SAOJOSE"},
        {"inner blanks", "a b  c   d", "ABCD"},
        {"punctuation", u8("D'Ávila - 1/2 \"x\" a_b c.d `e´f–g"), "DAVILA12XABCDEFG"},
        {"kept characters", u8("1,2;3:(4)%&|ºª"), u8("1,2;3:(4)%&|ºª")},
        {"inner line feed kept", "a\nb", "A\nB"},
        {"control chars trimmed at ends", "\t abc \r\n", "ABC"},
        {"only blanks", "     ", ""},
        {"backslash", "a\\b", "AB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TiraCaracter(c.in), c.out) << c.name;
}

TEST(FuncoesTexto, RemoveAcentosFollowsTheTable)
{
    EXPECT_EQ(RemoveAcentos(u8("áâãàäå ÁÂÃÀÄÅ éêèë ÉÊÈË íîìï ÍÎÌÏ")),
              "aaaaaa AAAAAA eeee EEEE iiii IIII");
    EXPECT_EQ(RemoveAcentos(u8("óôõòö ÓÔÕÒÖ úûùü ÚÛÙÜ çÇ ñÑ ýÿ Ý")),
              "ooooo OOOOO uuuu UUUU cC nN yy Y");
    // Not in the table: copied unchanged.
    EXPECT_EQ(RemoveAcentos(u8("Ÿ º ª € ß Ø")), u8("Ÿ º ª € ß Ø"));
}

TEST(FuncoesTexto, TrimAndUpperFollowTheFileConventions)
{
    // Characters up to code 32 are trimmed from both ends, control codes included; the inner blank
    // stays.
    EXPECT_EQ(trimText(QString::fromLatin1("\x01\t a b \x1f")), "a b");
    // A no-break space (U+00A0) is above code 32: it stays.
    EXPECT_EQ(trimText(u8("\u00a0x\u00a0")), u8("\u00a0x\u00a0"));
    // Only a to z change, so "ação" becomes "AçãO" with its accented letters still in lower case.
    EXPECT_EQ(upperAscii(u8("ação é x")), u8("AçãO é X"));
}

TEST(FuncoesTexto, CleanUpHelpers)
{
    EXPECT_EQ(SomenteNumeros("a1.2-3 b"), "123");
    EXPECT_EQ(RemovePontos("1.234.567,89"), "1234567,89");
    EXPECT_EQ(RemoveEspacos(" a b\tc "), "ab\tc");

    EXPECT_TRUE(StrVazia(""));
    // The long inputs make sure the whole text is looked at: one x after 300 blanks is enough to
    // make it non-empty.
    EXPECT_TRUE(StrVazia(QString(300, u' ')));
    EXPECT_FALSE(StrVazia(QString(300, u' ') + u'x'));
    EXPECT_FALSE(StrVazia("\t"));  // a tab is content
}

TEST(FuncoesTexto, TrocaQuebraLinhaTrimsBeforeEachSeparator)
{
    struct Case { const char* name; const char* in; const char* sep; const char* out; };
    // At each break the text built so far is trimmed on the right and the separator is added. For
    // "a\r\nb" with a blank separator, the CR gives "a ", the LF trims that to "a" and adds the
    // blank again, so the result is "a b" with one blank.
    const Case cases[] = {
        {"lf", "linha 1 \nlinha 2", " | ", "linha 1 | linha 2"},
        {"crlf gives two separators", "a\r\nb", ";", "a;;b"},
        {"blank separator trimmed by the second break", "a\r\nb", " ", "a b"},
        {"tab", "a\tb", "/", "a/b"},
        {"end not trimmed", "a \n b ", "|", "a| b "},
        {"leading break", "\nx", "-", "-x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrocaQuebraLinha(QString::fromLatin1(c.in), QString::fromLatin1(c.sep)),
                  QString::fromLatin1(c.out))
            << c.name;
}
