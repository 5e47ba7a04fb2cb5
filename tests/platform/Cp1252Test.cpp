/*
 * Checks toCp1252 and fromCp1252 against each other and against known bytes, including what
 * characters outside the code page turn into.
 */
#include <gtest/gtest.h>

#include "platform/text/Cp1252.h"

using namespace volda::text;

TEST(Cp1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    // Includes bytes cp1252 leaves undefined, such as 0x81: each must still decode to one unit
    // that encodes back to the same byte.
    const QString decoded = fromCp1252(all);
    ASSERT_EQ(decoded.size(), 256);
    EXPECT_EQ(toCp1252(decoded), all);
}

TEST(Cp1252, PortugueseAndSpecialCharacters)
{
    EXPECT_EQ(toCp1252(u"Ação Município"), QByteArray("A\xE7\xE3o Munic\xEDpio"));
    EXPECT_EQ(toCp1252(u"\u20AC \u2013 \u201C"), QByteArray("\x80 \x96 \x93"));
    EXPECT_EQ(fromCp1252(QByteArray("\x80")), QStringLiteral(u"\u20AC"));
}

TEST(Cp1252, UnmappableBecomesQuestionMarkOneBytePerUnit)
{
    // Greek alpha and a surrogate pair (two UTF-16 units -> two bytes).
    const QString s = QStringLiteral(u"a\u03B1b") + QString::fromUcs4(U"\U0001F600");
    EXPECT_EQ(toCp1252(s), QByteArray("a?b??"));
}
