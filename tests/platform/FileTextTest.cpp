#include <gtest/gtest.h>

#include "platform/text/FileText.h"

using namespace volda::text;

// Text from the database written into a court file: every character stays
// one byte, control characters never break a record.
TEST(FileText, ControlsAndCharactersWithoutACp1252ByteAreReplacedOneForOne)
{
    struct Case {
        const char* name;
        QString in;
        QByteArray bytes;
    } cases[] = {
        {"plain and accented", QStringLiteral(u"JOSÉ DA SILVA Ç"), QByteArray("JOS\xC9 DA SILVA \xC7")},
        {"cp1252 specials", QStringLiteral(u"\u20AC\u2013\u201C"), QByteArray("\x80\x96\x93")},
        {"CR LF inside a name", QStringLiteral(u"ANA\r\nMARIA"), QByteArray("ANA  MARIA")},
        {"tab and other C0", QStringLiteral(u"A\tB\x1B" "C"), QByteArray("A B C")},
        {"NUL and DEL", QString(QChar(u'A')) + QChar(0) + QChar(0x7F) + u'B', QByteArray("A  B")},
        {"undefined cp1252 positions",
         QStringLiteral(u"\u0081\u008D\u008F\u0090\u009D"), QByteArray("     ")},
        {"other C1 controls", QStringLiteral(u"\u0080\u0085\u009F"), QByteArray("   ")},
        {"outside cp1252", QStringLiteral(u"a\u03B1\u4E2D"), QByteArray("a??")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = toFileBytes(c.in);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(bytes.size(), c.in.size());
        EXPECT_FALSE(bytes.contains('\0'));
        EXPECT_EQ(cleanFileText(c.in).size(), c.in.size());
    }
    EXPECT_EQ(cleanFileText(u"ANA\r\nMARIA\u0081"), QStringLiteral("ANA  MARIA "));

    // One rule for every control character: each of them is one blank.
    for (char16_t u = 0; u < 0xA0; ++u) {
        if (u >= 0x20 && u < 0x7F)
            continue;
        SCOPED_TRACE(int(u));
        const QString in = QStringLiteral("A") + QChar(u) + u'B';
        EXPECT_EQ(toFileBytes(in), QByteArray("A B"));
        EXPECT_EQ(cleanFileText(in), QStringLiteral("A B"));
        EXPECT_EQ(blankUnwritable(in), QStringLiteral("A B"));
    }
    // A typed field blanks the controls and what cp1252 cannot hold (an
    // emoji, a surrogate pair, is one blank) and keeps every other character.
    EXPECT_EQ(blankUnwritable(u"ANA\r\nMARIA \u03B1\u20AC\u2028\U0001F600\u00C7\u00E3"),
              QStringLiteral(u"ANA  MARIA  \u20AC  \u00C7\u00E3"));
    // A half of a pair alone is no character either.
    EXPECT_EQ(blankUnwritable(QString(QChar(0xD800)) + u'A'), QStringLiteral(" A"));
}

// An accent stored apart from its letter (text copied from some PDFs) is
// composed first, so that it comes out as the accented letter cp1252 has;
// only what is left without a cp1252 byte is replaced. A field keeps one
// line; a memo keeps its line breaks and blanks the other controls.
TEST(FileText, DecomposedAccentsAreComposedBeforeTheRestIsReplaced)
{
    struct Case {
        const char* name;
        QString in;
        QString oneLine;    // blankUnwritable
        QString memo;       // blankUnwritableLines
        QByteArray bytes;   // toFileBytes (cleanFileText: the same as text)
    } cases[] = {
        {"E + acute", QStringLiteral(u"JOSE\u0301 MARIA"), QStringLiteral(u"JOS\u00C9 MARIA"),
         QStringLiteral(u"JOS\u00C9 MARIA"), QByteArray("JOS\xC9 MARIA")},
        {"cedilla and tilde", QStringLiteral(u"ac\u0327a\u0303o"), QStringLiteral(u"a\u00E7\u00E3o"),
         QStringLiteral(u"a\u00E7\u00E3o"), QByteArray("a\xE7\xE3o")},
        {"angstrom sign", QStringLiteral(u"\u212B"), QStringLiteral(u"\u00C5"), QStringLiteral(u"\u00C5"),
         QByteArray("\xC5")},
        {"accent without a letter", QStringLiteral(u"\u0301A"), QStringLiteral(" A"), QStringLiteral(" A"),
         QByteArray("?A")},
        {"accent no cp1252 letter takes", QStringLiteral(u"q\u0301"), QStringLiteral("q "), QStringLiteral("q "),
         QByteArray("q?")},
        {"emoji", QStringLiteral(u"A\U0001F600B"), QStringLiteral("A B"), QStringLiteral("A B"), QByteArray("A??B")},
        {"CJK", QStringLiteral(u"A\u4E2DB"), QStringLiteral("A B"), QStringLiteral("A B"), QByteArray("A?B")},
        {"line separator", QStringLiteral(u"A\u2028B"), QStringLiteral("A B"), QStringLiteral("A\nB"),
         QByteArray("A?B")},
        {"paragraph separator", QStringLiteral(u"A\u2029B"), QStringLiteral("A B"), QStringLiteral("A\nB"),
         QByteArray("A?B")},
        {"line breaks", QStringLiteral("A\r\nB\nC"), QStringLiteral("A  B C"), QStringLiteral("A\r\nB\nC"),
         QByteArray("A  B C")},
        {"tab and other controls", QStringLiteral(u"A\tB\u0085C\u0000D"), QStringLiteral("A B C D"),
         QStringLiteral("A B C D"), QByteArray("A B C D")},
        {"cp1252 kept", QStringLiteral(u"\u20AC\u0152\u00FF\u00A0"), QStringLiteral(u"\u20AC\u0152\u00FF\u00A0"),
         QStringLiteral(u"\u20AC\u0152\u00FF\u00A0"), QByteArray("\x80\x8C\xFF\xA0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(blankUnwritable(c.in), c.oneLine);
        EXPECT_EQ(blankUnwritableLines(c.in), c.memo);
        EXPECT_EQ(toFileBytes(c.in), c.bytes);
        EXPECT_EQ(cleanFileText(c.in).size(), c.bytes.size());
    }
}
