// File names that are not UTF-8 come back to the same bytes, and are shown
// in a text as the cp1252 characters they were.
#include <gtest/gtest.h>

#include <QDir>

#include "platform/fs/NativeName.h"

using namespace volda;

TEST(NativeName, EveryNameRoundTripsToItsBytes)
{
    const QByteArray names[] = {
        "notas.txt",
        "relat\xC3\xB3rio.txt",   // UTF-8
        "relat\xE7rio.txt",       // cp1252
        "\xC0\x80",               // an overlong form
        "\xED\xB2\x80",           // a surrogate's form
        "fim \xE2\x82",           // a sequence cut short
        "\xF0\x9F\x93\x84 \xFF",  // a character beyond 16 bits, then a byte no UTF-8 has
    };
    for (const QByteArray& bytes : names)
        EXPECT_EQ(fs::nativeName(fs::fromNativeName(bytes)), bytes) << bytes.toHex().toStdString();
    EXPECT_EQ(fs::fromNativeName("relat\xC3\xB3rio.txt"), QStringLiteral("relatório.txt"));
}

TEST(NativeName, EscapedBytesAreShownAsCp1252)
{
    EXPECT_EQ(fs::shownName(fs::fromNativeName("relat\xE7rio \x80.txt")), QStringLiteral("relatçrio €.txt"));
}

// A folder given from the current folder is named from the root, its bytes
// kept: blanks at an end and a byte that is not UTF-8 stay, "." and doubled
// or final separators go, ".." is left to the system (a link before it).
TEST(NativeName, AbsoluteNameKeepsEveryByteOfTheName)
{
    const QString here = QDir::currentPath();
    const struct {
        QString given;
        QString absolute;
    } cases[] = {
        {"LIC ", here + "/LIC "},
        {"./ LIC//saida /", here + "/ LIC/saida "},
        {fs::fromNativeName("LIC\xC3"), here + u'/' + fs::fromNativeName("LIC\xC3")},
        {"../LIC", here + "/../LIC"},
        {"/dados/./LIC //", "/dados/LIC "},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fs::absoluteName(c.given), c.absolute) << c.given.toStdString();
}
