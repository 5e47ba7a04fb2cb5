// A folder holds a set only when every file of it is there with its bytes:
// the user's other files do not count, a file of the other set under a
// name only that set has does, and an edited file makes it neither.
#include <chrono>
#include <ctime>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>

#include "export/run/ContentReader.h"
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

QByteArray hashOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256).toHex();
}

// Waits until the filesystem's clock has left the tick the file was last
// changed in (a change within that tick may keep its times).
void waitSettled(const QString& path)
{
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        const auto after = [&](const timespec& t) {
            return now.tv_sec > t.tv_sec || (now.tv_sec == t.tv_sec && now.tv_nsec > t.tv_nsec);
        };
        if (after(st.st_ctim) && after(st.st_mtim))
            return;
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the clock does not move";
        ::sched_yield();
    }
}

// The times of `from` put on `to`: a change that keeps the size and the
// modification time to the nanosecond.
void sameTimes(const QString& from, const QString& to)
{
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(from).constData(), &st), 0);
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(to).constData(), times, 0), 0);
}

// Only the very file read, unchanged, is answered from memory: any change
// that keeps the size and the modification time, and any copy, is read again.
TEST(SetContent, AnsweredFromMemoryOnlyForTheVeryFileUnchanged)
{
    const QByteArray original = "conteudo do arquivo 0001";
    const QByteArray other = "conteudo do arquivo 0002";
    struct Case {
        const char* name;
        // Changes the folder's A.txt; returns the file then checked and its bytes.
        std::function<std::pair<QString, QByteArray>(const QTemporaryDir&)> change;
        bool known;
    };
    const auto a = [](const QTemporaryDir& dir) { return dir.filePath("A.txt"); };
    const Case cases[] = {
        {"unchanged", [&](const QTemporaryDir& dir) { return std::pair(a(dir), original); }, true},
        {"rewritten in place, same size, its times put back",
         [&](const QTemporaryDir& dir) {
             volda::test::write(dir.filePath("modelo"), original);
             sameTimes(a(dir), dir.filePath("modelo"));
             const int fd = ::open(QFile::encodeName(a(dir)).constData(), O_WRONLY);
             EXPECT_EQ(::pwrite(fd, other.constData(), size_t(other.size()), 0), other.size());
             ::close(fd);
             sameTimes(dir.filePath("modelo"), a(dir));
             return std::pair(a(dir), other);
         },
         false},
        {"truncated and written again with the same bytes",
         [&](const QTemporaryDir& dir) {
             volda::test::write(a(dir), original);
             return std::pair(a(dir), original);
         },
         false},
        {"its mode changed",
         [&](const QTemporaryDir& dir) {
             EXPECT_EQ(::chmod(QFile::encodeName(a(dir)).constData(), 0600), 0);
             return std::pair(a(dir), original);
         },
         false},
        {"another file of the same bytes and times renamed over it",
         [&](const QTemporaryDir& dir) {
             volda::test::write(dir.filePath("novo"), original);
             sameTimes(a(dir), dir.filePath("novo"));
             EXPECT_EQ(::rename(QFile::encodeName(dir.filePath("novo")).constData(),
                                QFile::encodeName(a(dir)).constData()),
                       0);
             return std::pair(a(dir), original);
         },
         false},
        {"a copy with its times",
         [&](const QTemporaryDir& dir) {
             EXPECT_TRUE(QFile::copy(a(dir), dir.filePath("B.txt")));
             sameTimes(a(dir), dir.filePath("B.txt"));
             return std::pair(dir.filePath("B.txt"), original);
         },
         false},
        {"a second link made to it",
         [&](const QTemporaryDir& dir) {
             EXPECT_EQ(::link(QFile::encodeName(a(dir)).constData(), QFile::encodeName(dir.filePath("L")).constData()),
                       0);
             return std::pair(a(dir), original);
         },
         false},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        volda::test::write(a(dir), original);
        waitSettled(a(dir));
        ASSERT_EQ(contentOf(a(dir), QStringLiteral("A.txt"))->hash, hashOf(original)) << c.name;
        ASSERT_TRUE(isKnown(a(dir))) << c.name;
        const auto [checked, bytes] = c.change(dir);
        EXPECT_EQ(isKnown(checked), c.known) << c.name;
        const std::optional<FileContent> now = contentOf(checked, QStringLiteral("A.txt"));
        ASSERT_TRUE(now.has_value()) << c.name;
        EXPECT_EQ(now->hash, hashOf(bytes)) << c.name;
        EXPECT_EQ(now->size, bytes.size()) << c.name;
        FileContent before{QStringLiteral("A.txt"), original.size(), hashOf(original)};
        EXPECT_EQ(holdsContent(checked, before), bytes == original) << c.name;
    }
}

// Files read ahead (just written: the reader waits out the clock's tick)
// are answered from memory at the publication.
TEST(SetContent, ReadAheadOnAThreadOfItsOwn)
{
    QTemporaryDir dir;
    ContentReader reader;
    for (const char* name : {"A.txt", "B.txt", "C.txt"}) {
        volda::test::write(dir.filePath(name), QByteArray("linha de ") + name);
        reader.readSoon(dir.filePath(name));
    }
    reader.readSoon(dir.filePath("nada.txt"));
    reader.drain();
    for (const char* name : {"A.txt", "B.txt", "C.txt"}) {
        EXPECT_TRUE(isKnown(dir.filePath(name))) << name;
        EXPECT_EQ(contentOf(dir.filePath(name), QString::fromLatin1(name))->hash,
                  hashOf(QByteArray("linha de ") + name));
    }
    // A reader cancelled reads nothing more; one started again reads anew.
    volda::test::write(dir.filePath("A.txt"), "outra linha");
    reader.readSoon(dir.filePath("A.txt"));
    reader.cancel();
    reader.readSoon(dir.filePath("A.txt"));
    reader.drain();
    EXPECT_TRUE(isKnown(dir.filePath("A.txt")));
    EXPECT_EQ(contentOf(dir.filePath("A.txt"), QStringLiteral("A.txt"))->hash, hashOf("outra linha"));
}

} // namespace
