// A folder holds a set only when every file of it is there with its bytes:
// the user's other files do not count, a file of the other set under a
// name only that set has does, and an edited file makes it neither.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "export/run/SetContent.h"
#include "support/TestFiles.h"

using namespace volda::exportrun;

namespace {

FileContent of(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("modelo-") + QString::fromLatin1(name));
    volda::test::write(path, bytes);
    FileContent c = *contentOf(path, QString::fromLatin1(name));
    QFile::remove(path);
    return c;
}

TEST(SetContent, WhatAFolderHoldsOfTwoSets)
{
    QTemporaryDir models;
    // A.txt in both sets, B.txt only in the new one, C.txt only in the previous one.
    const std::vector<FileContent> fresh{of(models, "A.txt", "novo A"), of(models, "B.txt", "novo B")};
    const std::vector<FileContent> previous{of(models, "A.txt", "anterior A"), of(models, "C.txt", "anterior C")};
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, QByteArray>> files;
        SetsHeld held;
    };
    const Case cases[] = {
        {"the new set and a user's note", {{"A.txt", "novo A"}, {"B.txt", "novo B"}, {"notas.txt", "x"}}, SetsHeld::New},
        {"the previous set", {{"A.txt", "anterior A"}, {"C.txt", "anterior C"}}, SetsHeld::Previous},
        {"nothing of either", {{"notas.txt", "x"}}, SetsHeld::NoSetFile},
        {"the new set, the previous one's file left", {{"A.txt", "novo A"}, {"B.txt", "novo B"}, {"C.txt", "anterior C"}},
         SetsHeld::Mixed},
        {"half switched", {{"A.txt", "novo A"}, {"C.txt", "anterior C"}}, SetsHeld::Mixed},
        {"a new file edited", {{"A.txt", "novo A editado"}, {"B.txt", "novo B"}}, SetsHeld::Mixed},
        {"same size, other bytes", {{"A.txt", "novo X"}, {"B.txt", "novo B"}}, SetsHeld::Mixed},
        {"a twin in another case is not the file", {{"a.TXT", "novo A"}, {"B.txt", "novo B"}}, SetsHeld::Mixed},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        for (const auto& [name, bytes] : c.files)
            volda::test::write(dir.filePath(QString::fromLatin1(name)), bytes);
        EXPECT_EQ(setsHeld(dir.path(), fresh, previous), c.held) << c.name;
    }
    // Two sets of the same bytes are held both at once.
    QTemporaryDir same;
    volda::test::write(same.filePath("A.txt"), "novo A");
    EXPECT_EQ(setsHeld(same.path(), {fresh[0]}, {fresh[0]}), SetsHeld::Both);
}

// Kept as a record's text, a file's content reads back whole, a name that
// is not UTF-8 included; anything else is no content.
TEST(SetContent, TextReadsBackAsWritten)
{
    const FileContent c{QStringLiteral("relat") + QChar(0xDCE7) + QStringLiteral("rio.txt"), 12,
                        QByteArray(64, 'a')};
    EXPECT_EQ(FileContent::parse(c.text()), c);
    for (const char* bad : {"", "12\tabc\tA.txt", "x\t" "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\tA", "-1\t"
                            "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\tA",
                            "12\taaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\t"})
        EXPECT_FALSE(FileContent::parse(bad).has_value()) << bad;
}

// A link or a folder under a set file's name holds no content.
TEST(SetContent, OnlyARegularFileHoldsContent)
{
    QTemporaryDir dir;
    volda::test::write(dir.filePath("A.txt"), "novo A");
    const FileContent a = *contentOf(dir.filePath("A.txt"), QStringLiteral("A.txt"));
    ASSERT_TRUE(QFile::link(dir.filePath("A.txt"), dir.filePath("L.txt")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("D.txt"));
    EXPECT_TRUE(holdsContent(dir.filePath("A.txt"), a));
    EXPECT_FALSE(holdsContent(dir.filePath("L.txt"), a));
    EXPECT_FALSE(contentOf(dir.filePath("L.txt"), QStringLiteral("L.txt")).has_value());
    EXPECT_FALSE(contentOf(dir.filePath("D.txt"), QStringLiteral("D.txt")).has_value());
    EXPECT_FALSE(contentOf(dir.filePath("nada.txt"), QStringLiteral("nada.txt")).has_value());
}

} // namespace
