// The spool between the passes of a run: lines come back exactly and in
// order, or the spool says it is incomplete; its file is never named in
// its folder, so nothing is left there, a killed run's included.
#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "siapc/run/LineSpool.h"

using namespace volda::siapc;

namespace {

QStringList filesIn(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

QStringList readBack(const LineSpool& spool)
{
    QStringList lines;
    spool.forEach([&](const QString& l) { lines << l; });
    return lines;
}

} // namespace

TEST(LineSpool, LinesComeBackExactlyAndNothingIsLeftInTheFolder)
{
    QTemporaryDir dir;
    QStringList lines = {QString(), QStringLiteral("AÇÃO – “texto” €"), QStringLiteral("a\r\nb\0c"),
                         QStringLiteral("\U0001F600 fora do plano básico")};
    // Enough long lines to cross the write buffer and the read chunks.
    for (int i = 0; i < 800; ++i)
        lines << QString(737, QChar(u'A' + i % 26)) + QString::number(i);
    {
        LineSpool spool(dir.path());
        EXPECT_FALSE(spool.isComplete());
        ASSERT_TRUE(spool.open());
        for (const QString& l : lines)
            spool.append(l);
        EXPECT_FALSE(spool.isComplete());
        spool.close();
        ASSERT_TRUE(spool.isComplete());
        EXPECT_EQ(readBack(spool), lines);
        EXPECT_EQ(readBack(spool), lines);   // read as often as asked
        EXPECT_TRUE(filesIn(dir).isEmpty());

        // Opened again, it starts empty.
        ASSERT_TRUE(spool.open());
        spool.close();
        EXPECT_TRUE(readBack(spool).isEmpty());
    }
    EXPECT_TRUE(filesIn(dir).isEmpty());

    // A run killed with its spool full.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        LineSpool spool(dir.path());
        if (!spool.open())
            ::_exit(1);
        for (const QString& l : lines)
            spool.append(l);
        spool.close();
        ::raise(SIGKILL);
        ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_TRUE(filesIn(dir).isEmpty()) << filesIn(dir).join(u' ').toStdString();
}

TEST(LineSpool, ByteLinesComeBackAsGiven)
{
    QTemporaryDir dir;
    QList<QByteArray> lines = {QByteArray(), QByteArray("\x00\x81\xff\r\n", 5), QByteArray("A\xc7\xc3O")};
    for (int i = 0; i < 800; ++i)
        lines << QByteArray(1021, char(0x80 + i % 128));
    LineSpool spool(dir.path());
    ASSERT_TRUE(spool.open());
    for (const QByteArray& l : lines)
        spool.appendBytes(l);
    spool.close();
    ASSERT_TRUE(spool.isComplete());
    QList<QByteArray> back;
    spool.forEachBytes([&](QByteArrayView l) { back << l.toByteArray(); });
    EXPECT_EQ(back, lines);
}

TEST(LineSpool, ALineThatWouldNotComeBackDropsTheSpool)
{
    QTemporaryDir dir;
    LineSpool spool(dir.path());
    ASSERT_TRUE(spool.open());
    spool.append(u"antes");
    const QChar unpaired[] = {QChar(0xD800), QChar(u'x')};
    spool.append(QStringView(unpaired, 2));
    spool.append(u"depois");
    spool.close();
    EXPECT_FALSE(spool.isComplete());
    EXPECT_TRUE(filesIn(dir).isEmpty());
}

TEST(LineSpool, AFolderThatCannotTakeTheFileGivesNoSpool)
{
    QTemporaryDir dir;
    LineSpool spool(dir.filePath(QStringLiteral("nao-existe")));
    EXPECT_FALSE(spool.open());
    spool.append(u"linha");
    spool.close();
    EXPECT_FALSE(spool.isComplete());
}
