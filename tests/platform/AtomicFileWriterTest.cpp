/*
 * Checks that a file written through AtomicFileWriter appears under its final name only when
 * whole. The bytes go to a hidden temporary in the same folder; commit puts it in place, while
 * discard or destruction without a commit removes it. Other tests make writes fail through a hook,
 * compare the reasons given for system errors, and look at which temporaries open clears away and
 * how one writer continues another's file. Tests that list a folder do so in their own
 * QTemporaryDir, so the listing shows everything the writers left.
 */
#include <cerrno>

#include <locale.h>
#include <string.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/fs/AtomicFileWriter.h"
#include "support/WriteHookGuard.h"

using namespace volda::fs;

namespace {

// Returns the marker "<missing>" when the file can't be opened, so that an absent file isn't taken
// for an empty one.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Replaces whatever the file held. A failed ASSERT_TRUE returns from this helper only, and the
// calling test carries on with its failure recorded.
void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Only the files a user would see: no temporary may be left behind.
QStringList entries(const QTemporaryDir& dir)
{
    // QDir::Hidden is essential: temporaries start with a dot, and without the flag a leftover
    // would go unnoticed.
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

using volda::test::HookGuard;

} // namespace

TEST(AtomicFileWriter, TheFinalNameAppearsOnlyWhenTheFileIsComplete)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("EMPENHO.txt");
    AtomicFileWriter w(path);
    w.open();
    w.write("cabecalho\r\n");
    // Text has been written by now, but only to the temporary. The final name must stay absent
    // until commit.
    EXPECT_FALSE(QFile::exists(path));
    w.write("FINALIZADOR0000000000");
    w.commit();
    EXPECT_EQ(contents(path), QByteArray("cabecalho\r\nFINALIZADOR0000000000"));
    EXPECT_EQ(entries(dir), QStringList{"EMPENHO.txt"});
}

TEST(AtomicFileWriter, AFailedOrAbandonedWriteLeavesNoPartialFinalFile)
{
    struct Case {
        const char* name;
        // KeepUntilCommit leaves the old file readable until the new one replaces it, so a failure
        // keeps "old". RemoveAtOpen deletes it at the start, so a failure leaves no file at all.
        AtomicFileWriter::Earlier earlier;
        bool failWrite;          // full disk on the second write; else abandoned
        QStringList leftFiles;   // what the folder holds afterwards
        QByteArray earlierAfter;
    } cases[] = {
        {"disk full, earlier kept", AtomicFileWriter::Earlier::KeepUntilCommit, true, {"X.txt"}, "old"},
        {"disk full, earlier removed", AtomicFileWriter::Earlier::RemoveAtOpen, true, {}, "<missing>"},
        {"abandoned by an exception", AtomicFileWriter::Earlier::KeepUntilCommit, false, {"X.txt"}, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("X.txt");
        put(path, "old");
        // The hook receives the bytes written so far and returns an errno, or 0 to let the write
        // go on. The first write sees 0 and passes; the second sees the 11 bytes of "first part "
        // and gets ENOSPC.
        HookGuard hook([&](const QString&, qint64 written) { return c.failWrite && written > 0 ? ENOSPC : 0; });
        {
            // The writer lives in an inner block because its destructor does the cleaning up,
            // which must be over before the folder is listed.
            AtomicFileWriter w(path, c.earlier);
            w.open();
            w.write("first part ");
            if (c.failWrite) {
                try {
                    w.write("second part");
                    FAIL() << "the write did not fail";
                } catch (const FileWriteError& e) {
                    EXPECT_EQ(e.reason(), QStringLiteral("disco cheio"));
                    EXPECT_EQ(e.errorNumber(), ENOSPC);
                    // The message must name the file, so that a user knows which one failed.
                    EXPECT_TRUE(e.message().contains(path));
                    EXPECT_FALSE(e.message().contains(QStringLiteral("Unknown")));
                }
            }
        }
        EXPECT_EQ(entries(dir), c.leftFiles);
        EXPECT_EQ(contents(path), c.earlierAfter);
    }
}

TEST(AtomicFileWriter, ReasonsOfTheSystemAreNamedInPortuguese)
{
    EXPECT_EQ(fileErrorReason(ENOSPC), QStringLiteral("disco cheio"));
    EXPECT_EQ(fileErrorReason(EACCES), QStringLiteral("permissão negada"));
    EXPECT_EQ(fileErrorReason(ENOENT), QStringLiteral("pasta não encontrada"));

    QTemporaryDir dir;
    // The folder sem_pasta is never created, so open meets a real ENOENT and the reason is checked
    // through the exception as well as by direct call.
    AtomicFileWriter w(dir.filePath("sem_pasta/X.txt"));
    try {
        w.open();
        FAIL() << "opened in a missing folder";
    } catch (const FileWriteError& e) {
        EXPECT_EQ(e.reason(), QStringLiteral("pasta não encontrada"));
    }
}

// Each cause a run can meet on its files and folders has its own
// Portuguese reason; none is left in the system's English.
TEST(AtomicFileWriter, EveryFileErrorHasAPortugueseReason)
{
    // Several numbers may share one reason, as EBUSY and ETXTBSY do. The last entry, 0x7fff,
    // stands for a number without a text of its own: the reason then carries it in decimal, 32767.
    const struct {
        int errorNumber;
        const char* reason;
    } cases[] = {
        {EEXIST, "já existe um arquivo ou pasta com esse nome"},
        {EXDEV, "origem e destino estão em discos diferentes"},
        {ENOTEMPTY, "a pasta não está vazia"},
        {EBUSY, "arquivo em uso"},
        {ETXTBSY, "arquivo em uso"},
        {EPERM, "permissão negada"},
        {EACCES, "permissão negada"},
        {EROFS, "disco somente para leitura"},
        {ENOSPC, "disco cheio"},
        {EDQUOT, "cota de disco do usuário esgotada"},
        {EIO, "erro de leitura ou gravação no disco"},
        {ENOENT, "pasta não encontrada"},
        {ENOTDIR, "caminho inválido"},
        {EISDIR, "existe uma pasta com esse nome"},
        {EMLINK, "limite de vínculos do arquivo ou da pasta atingido"},
        {ENAMETOOLONG, "nome de arquivo longo demais"},
        {EINVAL, "operação inválida para esse arquivo ou pasta"},
        {ELOOP, "vínculos simbólicos em ciclo no caminho"},
        {EFBIG, "arquivo grande demais"},
        {EMFILE, "arquivos abertos demais"},
        {ENFILE, "arquivos abertos demais"},
        {EOPNOTSUPP, "operação não suportada pelo sistema de arquivos"},
        {ENOLCK, "o sistema de arquivos não permite travar o arquivo"},
        {ESTALE, "a pasta de rede não está acessível"},
        {ETIMEDOUT, "a pasta de rede não respondeu a tempo"},
        {0x7fff, "erro 32767 do sistema"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileErrorReason(c.errorNumber), QString::fromUtf8(c.reason)) << c.errorNumber;
    // The system's texts as the C locale gives them, whatever the test's.
    const locale_t english = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
    // Walks 1 to 133, the usual range of Linux error numbers, so numbers missing from the table
    // above are covered too: whatever they return must differ from the system's English text.
    for (int e = 1; e < 134; ++e)
        EXPECT_NE(fileErrorReason(e), QString::fromUtf8(::strerror_l(e, english))) << e;
    ::freelocale(english);
}

// Each writer has its own temporary, and opening the second must not disturb the first. The last
// commit wins: b's file is in place for a moment, then a's replaces it whole, with no mixing of
// the two.
TEST(AtomicFileWriter, TwoWritersOfOneNameEachLeaveAWholeFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("CREDOR.txt");
    AtomicFileWriter a(path);
    AtomicFileWriter b(path);
    a.open();
    b.open();
    a.write("run A complete");
    b.write("run B complete");
    b.commit();
    a.commit();
    EXPECT_EQ(contents(path), QByteArray("run A complete"));
    EXPECT_EQ(entries(dir), QStringList{"CREDOR.txt"});
}

// A leftover goes only if it belongs to the name being opened and its process is gone, and then
// only if it is old or names this machine. Each file below meets or misses one of these
// conditions.
TEST(AtomicFileWriter, TemporariesOfAKilledRunGoAtTheNextOpen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("EMPENHO.txt");
    // 2147483646 is above any pid_max: a process that is gone.
    const auto old = [&](const QString& name) {
        // Sets the modification time two hours back. ReadWrite keeps the contents, which WriteOnly
        // would truncate.
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
    };
    // The file is written first and aged afterwards, since writing would bring its modification
    // time back to now.
    put(dir.filePath(".EMPENHO.txt.2147483646-3.tmp"), "cut by a kill");
    old(".EMPENHO.txt.2147483646-3.tmp");
    put(dir.filePath(".EMPENHO.txt.2147483646-4.tmp"), "recent: maybe another machine's writer");
    // Carries this process's own number, so its writer counts as alive and the file stays despite
    // its age.
    const QString mine = QStringLiteral(".EMPENHO.txt.%1-999.tmp").arg(QCoreApplication::applicationPid());
    put(dir.filePath(mine), "a live writer of this process");
    old(mine);
    // Old and from a gone process, but it belongs to OUTRO.txt, and opening EMPENHO.txt must leave
    // it alone.
    put(dir.filePath(".OUTRO.txt.2147483646-1.tmp"), "another name");
    old(".OUTRO.txt.2147483646-1.tmp");
    // A writer of this machine names the machine in its temporary: one left
    // by a gone process goes at once, however recent; another machine's
    // recent one stays.
    AtomicFileWriter w(path);
    // This first open serves to learn how the writer names this machine: the part between the last
    // "@" and the four characters of ".tmp".
    w.open();
    const QString temporario = QFileInfo(w.temporaryPath()).fileName();
    const QString maquina = temporario.mid(temporario.lastIndexOf(u'@') + 1).chopped(4);
    ASSERT_FALSE(maquina.isEmpty()) << temporario.toStdString();
    // Removes the writer's own temporary, so it can't show up in the final listing, and leaves w
    // ready to be opened again.
    w.discard();
    const QString morto = QStringLiteral(".EMPENHO.txt.2147483646-5@%1.tmp").arg(maquina);
    put(dir.filePath(morto), "cut by a kill a moment ago");
    put(dir.filePath(".EMPENHO.txt.2147483646-6@outra-maquina.tmp"), "recent, of another machine");
    // The second open is the one that meets the file named for this machine and clears it, though
    // it is only moments old.
    w.open();
    w.write("whole");
    w.commit();
    QStringList expected({".EMPENHO.txt." + QString::number(QCoreApplication::applicationPid()) + "-999.tmp",
                          ".EMPENHO.txt.2147483646-4.tmp", ".EMPENHO.txt.2147483646-6@outra-maquina.tmp",
                          ".OUTRO.txt.2147483646-1.tmp", "EMPENHO.txt"});
    QStringList left = entries(dir);
    // Both lists are sorted the same way, because QDir's order by name need not match
    // QStringList's.
    expected.sort();
    left.sort();
    EXPECT_EQ(left, expected);
}

// takeOver moves an unfinished file from one writer to another of the same path. It returns false
// when it refuses, and the other writer then stays as it was.
TEST(AtomicFileWriter, AWriterContinuesTheFileAnotherBeganForTheSameName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("TCE_4111.txt");
    AtomicFileWriter body(path), file(path), other(dir.filePath("OUTRO.txt"));
    body.open();
    body.write("cabecalho\r\nlinha\r\n");
    file.open();
    other.open();
    // Another name's file, or one not open, is not taken: nothing changes.
    EXPECT_FALSE(file.takeOver(other));
    EXPECT_TRUE(other.isOpen());
    other.discard();
    EXPECT_FALSE(file.takeOver(other));
    ASSERT_TRUE(file.takeOver(body));
    EXPECT_FALSE(body.isOpen());
    // The count comes along with the text: 11 bytes for "cabecalho" and its line end plus 7 for
    // "linha" and its own make 18.
    EXPECT_EQ(file.bytesWritten(), 18);
    // The taking writer's own temporary went; one temporary is left.
    EXPECT_EQ(entries(dir).size(), 1);
    // Writing goes on after the text taken over, so the committed file holds body's lines followed
    // by this one.
    file.write("FINALIZADOR0000000001");
    file.commit();
    EXPECT_EQ(contents(path), QByteArray("cabecalho\r\nlinha\r\nFINALIZADOR0000000001"));
    EXPECT_EQ(entries(dir), QStringList{"TCE_4111.txt"});
}
