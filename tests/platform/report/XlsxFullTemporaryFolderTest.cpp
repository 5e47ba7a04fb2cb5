#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/XlsxRenderer.h"
#include "platform/report/ZipReadBack.h"

using namespace volda::report;

namespace {

PageDocument document(int rows)
{
    TableRowSource source = volda::report::test::rows(rows);
    return layoutReport(volda::report::test::smallReport(), &source);
}

const XlsxOptions kOptions{QStringLiteral("KOLV 8.0"), QStringLiteral("Autor"), {ExportComponent::Text}};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeProc(const char* file, const QByteArray& text)
{
    const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

// In this (forked) process only: a tmpfs of `kb` kilobytes over `folder`,
// in a mount namespace of its own (and a user namespace when that is what
// lets an unprivileged process mount). False when the system refuses.
bool mountSmallTmpfs(const QByteArray& folder, int kb)
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        writeProc("/proc/self/setgroups", "deny");
        if (!writeProc("/proc/self/uid_map", QByteArray("0 ") + QByteArray::number(uid) + " 1")
            || !writeProc("/proc/self/gid_map", QByteArray("0 ") + QByteArray::number(gid) + " 1"))
            return false;
    }
    // Nothing mounted here reaches the namespace of the test.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const QByteArray size = "size=" + QByteArray::number(kb) + "k";
    return ::mount("tmpfs", folder.constData(), "tmpfs", 0, size.constData()) == 0;
}

} // namespace

// A temporary folder that runs out of room while the spreadsheet is built
// either refuses it with the disk-full reason, leaving the earlier file
// byte for byte, or gives a spreadsheet whose every part reads back whole:
// never a cut part under "saved". The room is a small tmpfs as TMPDIR where
// this system lets the test mount one. A file-size limit cuts the library's
// theme part while its zip still closes without error, as a temporary folder
// with a few kilobytes left on a disk does, on any system.
TEST(XlsxRenderer, AFullTemporaryFolderRefusesTheSpreadsheetOrWritesItWhole)
{
    enum class Outcome { Refused, Written };
    struct Room {
        const char* what;
        int tmpfsKb;        // 0: no tmpfs
        long fileLimit;     // bytes a file of the process may reach (0: no limit)
        int rows;
        Outcome expected;
    };
    // The library's theme part is 6.995 bytes: a limit of 6.900 cuts it
    // while the zip of a short report still fits.
    const Room rooms[] = {
        {"tmpfs de 8 KB", 8, 0, 40, Outcome::Refused},
        {"tmpfs de 12 KB", 12, 0, 40, Outcome::Refused},
        {"tmpfs de 16 KB", 16, 0, 40, Outcome::Written},
        {"tmpfs de 64 KB", 64, 0, 40, Outcome::Written},
        {"tema cortado por um limite de tamanho de arquivo", 0, 6900, 2, Outcome::Refused},
    };
    int mounted = 0;
    for (const Room& room : rooms) {
        SCOPED_TRACE(room.what);
        QTemporaryDir dir;
        const QString scratch = dir.filePath("tmp");
        const QString folder = dir.filePath("saida");
        const QString answer = dir.filePath("resposta.txt");
        ASSERT_TRUE(QDir().mkpath(scratch));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString good = folder + QStringLiteral("/rel.xlsx");
        renderXlsx(document(1), good, kOptions);
        const QByteArray before = readAll(good);
        ASSERT_FALSE(before.isEmpty());

        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (room.tmpfsKb > 0 && !mountSmallTmpfs(QFile::encodeName(scratch), room.tmpfsKb))
                ::_exit(3);
            if (room.fileLimit > 0) {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{rlim_t(room.fileLimit), rlim_t(room.fileLimit)};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            qputenv("TMPDIR", QFile::encodeName(scratch));
            QString message = QStringLiteral("gravada");
            try {
                renderXlsx(document(room.rows), good, kOptions);
            } catch (const ReportError& e) {
                message = e.message();
            }
            QFile out(answer);
            const bool told = out.open(QIODevice::WriteOnly) && out.write(message.toUtf8()) > 0 && out.flush();
            ::_exit(told ? 0 : 4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 3) {
            std::printf("[ SKIPPED  ] %s: this system lets no test mount a tmpfs\n", room.what);
            continue;
        }
        ASSERT_EQ(WEXITSTATUS(status), 0);
        mounted += room.tmpfsKb > 0;
        const QString message = QString::fromUtf8(readAll(answer));

        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("rel.xlsx")});
        EXPECT_EQ(QDir(scratch).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        if (room.expected == Outcome::Refused) {
            EXPECT_TRUE(message.contains(QStringLiteral("disco cheio (pasta temporária ")))
                << message.toStdString();
            EXPECT_TRUE(message.contains(good)) << message.toStdString();
            EXPECT_EQ(readAll(good), before);
        } else {
            EXPECT_EQ(message, QStringLiteral("gravada"));
            const QByteArray after = readAll(good);
            EXPECT_NE(after, before);
            EXPECT_EQ(spreadsheetFault(after), QString());

        }
    }
    if (mounted == 0)
        std::printf("[ SKIPPED  ] no tmpfs could be mounted: only the file-size limit ran\n");
}
