// A run's files are published together: at every instant the court folder
// holds one run's set, a failure leaves the previous set, a kill is finished
// or cleaned up by the next run, and files that belong to no set stay.
// Every test runs with the folder swap and with the list of renames (a
// filesystem that refuses the swap).
#include <csignal>
#include <functional>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "export/run/RunErrors.h"
#include "export/run/RunFileSet.h"
#include "support/FileAttributes.h"
#include "support/TestFiles.h"

using namespace volda;
using exportrun::RunFileError;
using exportrun::RunFileSet;

namespace {

using volda::test::readAll;
using volda::test::write;

QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A file named by its bytes (a name that is not UTF-8); "<ausente>" when
// it cannot be read.
QByteArray readBytes(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<ausente>";
    QByteArray bytes(4096, '\0');
    const ssize_t got = ::read(fd, bytes.data(), size_t(bytes.size()));
    ::close(fd);
    return bytes.left(got < 0 ? 0 : got);
}

bool writeBytes(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool whole = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && whole;
}

enum class Mode { Swap, Renames };

class RunFolder : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.isValid());
        ASSERT_TRUE(QDir(parent.path()).mkdir("PASTA"));
        RunFileSet::setExchangeRefused(GetParam() == Mode::Renames);
        // The previous set and a user's note.
        previousSetAgain();
        write(path("notas.odt"), "do usuário");
    }
    // A run forked to write the new set and publish it with `publish`,
    // killed before its publish step number `killAt` (the frame's steps and
    // `killPoint()` calls); true when it was killed, false when it ended.
    bool runKilledAt(int killAt, void (*publish)(RunFileSet&)) const
    {
        const pid_t child = ::fork();
        if (child == 0) {
            s_killAt = killAt;
            RunFileSet set;
            writeNewSet(set);
            RunFileSet::setPublishHook([](int) { killPoint(); });
            publish(set);
            ::_exit(0);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
        return WIFSIGNALED(status);
    }
    static void killPoint()
    {
        if (--s_killAt < 0)
            ::raise(SIGKILL);
    }
    static inline int s_killAt = 0;
    static inline QString s_recordFile;   // stands for the database's record
    // The previous set: three files and a document (and no D.txt).
    void previousSetAgain() const
    {
        for (const char* name : {"A.txt", "B.txt", "C.txt", "doc1.pdf"})
            write(path(name), QByteArray("anterior ") + name);
        QFile::remove(path("D.txt"));
    }
    void TearDown() override
    {
        RunFileSet::setExchangeRefused(false);
        RunFileSet::setPublishHook(nullptr);
    }
    QString folder() const { return parent.filePath("PASTA"); }
    QString path(const char* name) const { return QDir(folder()).filePath(QString::fromLatin1(name)); }

    // The new set: A and B again, D new; doc1 is the old set's and goes.
    void writeNewSet(RunFileSet& set) const
    {
        for (const char* name : {"A.txt", "B.txt", "D.txt"})
            write(set.stagedPath(path(name)), QByteArray("novo ") + name);
        set.replaces(path("doc1.pdf"));
    }
    // The record of a run that wrote the new set, prepared its switch (and
    // switched, with `switched`) and stopped.
    QString stoppedRun(bool switched) const
    {
        RunFileSet set;
        writeNewSet(set);
        set.prepare();
        if (switched)
            set.commit(RunFileSet::OnFailure::KeepForNextRun);
        set.leaveForNextRun();
        return set.switchRecord();
    }
    bool holdsOldSet() const
    {
        return readAll(path("A.txt")) == "anterior A.txt" && readAll(path("B.txt")) == "anterior B.txt"
               && readAll(path("doc1.pdf")) == "anterior doc1.pdf" && !QFileInfo::exists(path("D.txt"));
    }
    bool holdsNewSet() const
    {
        return readAll(path("A.txt")) == "novo A.txt" && readAll(path("B.txt")) == "novo B.txt"
               && readAll(path("D.txt")) == "novo D.txt" && !QFileInfo::exists(path("doc1.pdf"));
    }
    // Nothing of a run is left in the folder or beside it.
    void expectNoTemporaries() const
    {
        for (const QString& n : namesIn(folder()))
            EXPECT_FALSE(RunFileSet::isRunTemporary(n)) << n.toStdString();
        EXPECT_EQ(namesIn(parent.path()), QStringList{"PASTA"});
    }
    // Files that belong to no set are never lost.
    void expectUntouched() const
    {
        EXPECT_EQ(readAll(path("C.txt")), "anterior C.txt");
        EXPECT_EQ(readAll(path("notas.odt")), "do usuário");
    }
    QTemporaryDir parent;
};

INSTANTIATE_TEST_SUITE_P(Modes, RunFolder, ::testing::Values(Mode::Swap, Mode::Renames),
                         [](const auto& info) { return info.param == Mode::Swap ? "Swap" : "Renames"; });

} // namespace

TEST_P(RunFolder, PublishReplacesTheSetAndKeepsEverythingElse)
{
    RunFileSet set;
    writeNewSet(set);
    set.setRow(path("A.txt"), 0);
    EXPECT_EQ(set.rows(), std::vector<int>{0});
    // Until it publishes, the folder shows nothing of the run.
    EXPECT_TRUE(holdsOldSet());
    set.publish();
    EXPECT_TRUE(set.isPublished());
    EXPECT_TRUE(holdsNewSet());
    expectUntouched();
    expectNoTemporaries();
    EXPECT_TRUE(set.rows().empty());
}

// A set copied through Windows may name its files in another case: those
// the run names as leaving go, beside a new file of the same name but for
// case, and two names that differ only by case are two files.
TEST_P(RunFolder, FilesOfTheOldSetUnderAnotherCaseLeave)
{
    for (const char* name : {"a.txt", "b.TXT", "Doc1.pdf"})
        write(path(name), QByteArray("anterior ") + name);
    RunFileSet set;
    writeNewSet(set);
    for (const char* name : {"a.txt", "b.TXT", "Doc1.pdf"})
        set.replaces(path(name));
    set.publish();
    EXPECT_TRUE(holdsNewSet());
    expectUntouched();
    expectNoTemporaries();
    EXPECT_EQ(namesIn(folder()), (QStringList{"A.txt", "B.txt", "C.txt", "D.txt", "notas.odt"}));
}

TEST_P(RunFolder, DiscardedOrDroppedRunLeavesThePreviousSetAndNoTrace)
{
    {
        RunFileSet set;
        writeNewSet(set);
        set.discard();
    }
    EXPECT_TRUE(holdsOldSet());
    {
        RunFileSet set;   // an exception through the run: no publish
        writeNewSet(set);
        write(set.stagedPath(path("E.txt")) + ".registros", "metade de E");
        set.prepare();
    }
    EXPECT_TRUE(holdsOldSet());
    expectUntouched();
    expectNoTemporaries();
}

// A folder at the staged manifest's name keeps the switch from being
// prepared: the run is refused and its staged folder goes all the same;
// what that folder held is never lost.
TEST_P(RunFolder, FolderAtTheManifestsNameLeavesNoStagedFolder)
{
    if (GetParam() == Mode::Renames)
        GTEST_SKIP() << "no manifest in place";
    for (const bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty" : "holding a file");
        {
            RunFileSet set;
            writeNewSet(set);
            const QString there = QFileInfo(set.stagedPath(path("A.txt"))).absolutePath() + "/.volda-publica-pronta";
            ASSERT_TRUE(QDir().mkpath(there));
            if (!empty)
                write(there + "/dentro.txt", "do usuário");
            EXPECT_THROW(set.prepare(), exportrun::RunFileError);
        }
        EXPECT_TRUE(holdsOldSet());
        expectUntouched();
        EXPECT_EQ(namesIn(parent.path()), QStringList{"PASTA"});
        if (!empty) {
            EXPECT_EQ(readAll(path(".volda-publica-pronta/dentro.txt")), "do usuário");
            QDir(path(".volda-publica-pronta")).removeRecursively();
        }
        expectNoTemporaries();
    }
}

TEST_P(RunFolder, StagedNamesAreTheRunsOwnAndHidden)
{
    RunFileSet one, two;
    EXPECT_EQ(one.stagedPath(path("A.txt")), one.stagedPath(path("A.txt")));
    EXPECT_NE(one.stagedPath(path("A.txt")), two.stagedPath(path("A.txt")));
    EXPECT_NE(one.stagedPath(path("A.txt")), one.stagedPath(path("B.txt")));
    const QString staged = one.stagedPath(path("A.txt"));
    // With the swap the run writes beside the folder, else hidden in it.
    if (GetParam() == Mode::Swap && staged.startsWith(folder() + u'/'))
        GTEST_SKIP() << "this filesystem refuses the swap";
    EXPECT_EQ(staged.startsWith(folder() + u'/'), GetParam() == Mode::Renames) << staged.toStdString();
    EXPECT_TRUE(RunFileSet::isRunTemporary(staged.mid(parent.path().size()))) << staged.toStdString();
    EXPECT_TRUE(one.holds(path("a.TXT")));
    EXPECT_FALSE(one.holds(path("C.txt")));
}

// A final name taken by a folder is refused before anything is switched,
// and the folder stays as it was (no list of renames left either).
TEST_P(RunFolder, FinalNameThatIsAFolderIsRefusedBeforeAnySwitch)
{
    QFile::remove(path("B.txt"));
    ASSERT_TRUE(QDir(folder()).mkdir("B.txt"));
    RunFileSet set;
    writeNewSet(set);
    try {
        set.prepare();
        FAIL() << "prepared over a folder";
    } catch (const RunFileError& e) {
        EXPECT_TRUE(e.message().contains("B.txt")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("pasta")) << e.message().toStdString();
        EXPECT_TRUE(e.keptPrevious());
    }
    set.discard();
    EXPECT_EQ(readAll(path("A.txt")), "anterior A.txt");
    EXPECT_TRUE(QFileInfo(path("B.txt")).isDir());
    expectUntouched();
    expectNoTemporaries();
}

// A switch that fails half-way (a run of two folders whose second cannot
// be switched) is undone: every folder holds the previous set and the error
// says so.
TEST_P(RunFolder, SwitchThatFailsIsUndoneInEveryFolder)
{
    const QString second = parent.filePath("ZMGS");
    ASSERT_TRUE(QDir(parent.path()).mkdir("ZMGS"));
    write(second + "/A.txt", "anterior MGS");
    ASSERT_TRUE(QDir(folder()).mkpath("arquivo/2025"));
    write(path("arquivo/2025/velho.txt"), "guardado");
    RunFileSet set;
    writeNewSet(set);
    write(set.stagedPath(second + "/A.txt"), "novo MGS");
    set.prepare();
    // The second folder is taken away between the checks and the switch.
    if (GetParam() == Mode::Swap) {
        ASSERT_TRUE(QDir(parent.path()).rename("ZMGS", "ZMGS.fora"));
    } else {
        QFile::remove(second + "/A.txt");
        ASSERT_TRUE(QDir(second).mkpath("A.txt/dentro"));
    }
    try {
        set.commit(RunFileSet::OnFailure::Undo);
        FAIL() << "switched a folder that is gone";
    } catch (const RunFileError& e) {
        EXPECT_TRUE(e.message().contains("ZMGS")) << e.message().toStdString();
        EXPECT_TRUE(e.keptPrevious()) << e.message().toStdString();
    }
    set.discard();   // as the run does once it has listed the rows
    EXPECT_TRUE(holdsOldSet());
    expectUntouched();
    EXPECT_EQ(readAll(path("arquivo/2025/velho.txt")), "guardado");
    QDir(path("arquivo")).removeRecursively();
    if (GetParam() == Mode::Swap) {
        ASSERT_TRUE(QDir(parent.path()).rename("ZMGS.fora", "ZMGS"));
        EXPECT_EQ(readAll(second + "/A.txt"), "anterior MGS");
    } else {
        EXPECT_TRUE(QFileInfo(second + "/A.txt").isDir());
        QDir(second + "/A.txt").removeRecursively();
    }
    QDir(second).removeRecursively();
    expectNoTemporaries();
}

// A user's file saved under a name of the set between the preparation and
// the switch (an editor saving over the name, a new file where the name
// had none) stays beside under a free name, and the run says where.
TEST_P(RunFolder, UsersFileSavedBeforeTheSwitchIsKeptBeside)
{
    RunFileSet set;
    writeNewSet(set);
    set.prepare();
    write(path("A.txt.salvo"), "A do usuário");
    ASSERT_EQ(::rename(QFile::encodeName(path("A.txt.salvo")).constData(), QFile::encodeName(path("A.txt")).constData()),
              0);
    write(path("D.txt"), "D do usuário");
    set.commit(RunFileSet::OnFailure::Undo);
    set.finish();
    EXPECT_TRUE(holdsNewSet());
    EXPECT_EQ(readAll(path("A_2.txt")), "A do usuário");
    EXPECT_EQ(readAll(path("D_2.txt")), "D do usuário");
    const QString notes = set.said().join(u' ');
    EXPECT_TRUE(notes.contains("A_2.txt") && notes.contains("D_2.txt")) << notes.toStdString();
    QFile::remove(path("A_2.txt"));
    QFile::remove(path("D_2.txt"));
    expectUntouched();
    expectNoTemporaries();
}

// The same failure after the run recorded its set (the marking): the
// switch is left for the next run, which resolves the record: completed
// once the way is clear.
TEST_P(RunFolder, SwitchLeftForTheNextRunIsCompletedByIt)
{
    if (GetParam() == Mode::Swap)
        GTEST_SKIP() << "a swap is one call";
    QString record;
    {
        RunFileSet set;
        writeNewSet(set);
        set.prepare();
        record = set.switchRecord();
        QFile::remove(path("B.txt"));
        ASSERT_TRUE(QDir(folder()).mkpath("B.txt/dentro"));
        try {
            set.commit(RunFileSet::OnFailure::KeepForNextRun);
            FAIL() << "switched over a folder";
        } catch (const RunFileError& e) {
            EXPECT_FALSE(e.keptPrevious()) << e.message().toStdString();
        }
    }
    // The user clears the way; the next run finishes the switch first.
    QDir(path("B.txt")).removeRecursively();
    RunFileSet::resolve(record, RunFileSet::Resolution::Complete);
    RunFileSet::tidyFolder(folder());
    EXPECT_TRUE(holdsNewSet());
    expectUntouched();
    expectNoTemporaries();
}

// A run stopped between its preparation and its switch, at every stage a
// record can find it in: completed or undone, the folder holds one whole set,
// and files the user put there after the stop stay.
TEST_P(RunFolder, RecordedSwitchIsCompletedOrUndoneKeepingWhatTheUserAdded)
{
    struct Case {
        const char* name;
        bool switched;   // the stop came after the folder's switch
        RunFileSet::Resolution how;
    };
    const Case cases[] = {
        {"staged, completed", false, RunFileSet::Resolution::Complete},
        {"staged, undone", false, RunFileSet::Resolution::Undo},
        {"switched, completed", true, RunFileSet::Resolution::Complete},
        // Once every folder is switched the old folder is gone: only a list
        // keeps the earlier files until the run's end.
        {"switched, undone", true, RunFileSet::Resolution::Undo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.switched && c.how == RunFileSet::Resolution::Undo && GetParam() == Mode::Swap)
            continue;
        previousSetAgain();
        const QString record = stoppedRun(c.switched);
        write(path("depois.txt"), "posto depois");
        ASSERT_TRUE(QDir(folder()).mkpath("novidade"));
        // A tidy that knows the record waits leaves the switch alone.
        RunFileSet::tidyFolder(folder(), [](const QString&) { return true; });
        RunFileSet::resolve(record, c.how);
        RunFileSet::tidyFolder(folder());
        if (c.how == RunFileSet::Resolution::Complete)
            EXPECT_TRUE(holdsNewSet());
        else
            EXPECT_TRUE(holdsOldSet());
        EXPECT_EQ(readAll(path("depois.txt")), "posto depois");
        EXPECT_TRUE(QFileInfo(path("novidade")).isDir());
        expectUntouched();
        expectNoTemporaries();
        QFile::remove(path("depois.txt"));
        QDir(path("novidade")).removeRecursively();
    }
}

// A recorded set that lost a file while it waited for the next run (a
// cleaner, an antivirus) is never published short: completing it fails
// naming the file, and it is undone, the folder keeping the previous set.
TEST_P(RunFolder, RecordedSetThatLostAFileIsUndoneNotPublished)
{
    QString record;
    QString lost;
    {
        RunFileSet set;
        writeNewSet(set);
        lost = set.stagedPath(path("A.txt"));
        set.prepare();
        record = set.switchRecord();
        set.leaveForNextRun();
    }
    ASSERT_TRUE(QFile::remove(lost)) << lost.toStdString();
    try {
        RunFileSet::resolve(record, RunFileSet::Resolution::Complete);
        FAIL() << "completed a set without A.txt";
    } catch (const RunFileError& e) {
        EXPECT_TRUE(e.message().contains("A.txt")) << e.message().toStdString();
    }
    EXPECT_TRUE(holdsOldSet());
    RunFileSet::resolve(record, RunFileSet::Resolution::Undo);
    RunFileSet::tidyFolder(folder());
    EXPECT_TRUE(holdsOldSet());
    expectUntouched();
    expectNoTemporaries();
}

// A staged set whose run never recorded it is never published: the next
// run drops it, whatever stage it had reached, and keeps the user's files.
TEST_P(RunFolder, UnrecordedStagedSetIsDroppedNotPublished)
{
    {
        RunFileSet set;
        writeNewSet(set);
        set.prepare();
        set.leaveForNextRun();
    }
    write(path("depois.txt"), "posto depois");
    RunFileSet::tidyFolder(folder(), [](const QString&) { return false; });
    EXPECT_TRUE(holdsOldSet());
    EXPECT_EQ(readAll(path("depois.txt")), "posto depois");
    expectUntouched();
    expectNoTemporaries();
}

// Sub-folders go with the folder: the swap is kept, their contents never
// touched (their way back, when a switch is undone, is in the test below).
TEST_P(RunFolder, SubFoldersGoWithTheFolder)
{
    ASSERT_TRUE(QDir(folder()).mkpath("arquivo/2025"));
    write(path("arquivo/2025/velho.txt"), "guardado");
    RunFileSet set;
    writeNewSet(set);
    EXPECT_EQ(set.stagedPath(path("A.txt")).startsWith(folder() + u'/'), GetParam() == Mode::Renames);
    set.publish();
    EXPECT_TRUE(holdsNewSet());
    EXPECT_EQ(readAll(path("arquivo/2025/velho.txt")), "guardado");
    expectUntouched();
    expectNoTemporaries();
}

// A kill before or after any step of the publish: the folder holds one
// run's set (with the swap at every instant; with renames once the next
// run has tidied it), and the next run leaves no trace of the killed one.
TEST_P(RunFolder, KillAtAnyStepLeavesOneSet)
{
    for (int killAt = 0;; ++killAt) {
        // Every case starts from the previous set.
        previousSetAgain();

        const bool killed = runKilledAt(killAt, [](RunFileSet& set) {
            set.prepare();
            set.commit(RunFileSet::OnFailure::KeepForNextRun);
        });
        if (GetParam() == Mode::Swap || !killed)
            EXPECT_TRUE(holdsOldSet() || holdsNewSet()) << "killed at step " << killAt;
        expectUntouched();

        RunFileSet::tidyFolder(folder());
        EXPECT_TRUE(holdsOldSet() || holdsNewSet()) << "after tidy, killed at step " << killAt;
        expectUntouched();
        expectNoTemporaries();
        if (!killed) {
            EXPECT_TRUE(holdsNewSet());
            EXPECT_GT(killAt, 1);
            break;
        }
        ASSERT_LT(killAt, 40);
    }
}

// Killed while writing: the previous set stays whole, and the next run in
// the folder removes what the killed one left, however recent.
TEST_P(RunFolder, KilledWhileWritingLeavesThePreviousSet)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RunFileSet set;
        write(set.stagedPath(path("A.txt")), "novo A");
        write(set.stagedPath(path("B.txt")) + QStringLiteral(".registros"), "metade de B");
        ::raise(SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(holdsOldSet());
    RunFileSet::tidyFolder(folder());
    EXPECT_TRUE(holdsOldSet());
    expectUntouched();
    expectNoTemporaries();
}

namespace {

// A bind mount of a folder on itself, read-only when asked; undone at the end.
struct SelfMount {
    QString path;
    bool mounted = false;
    SelfMount(const QString& folder, bool readOnly) : path(folder)
    {
        const QByteArray p = QFile::encodeName(folder);
        mounted = ::mount(p.constData(), p.constData(), nullptr, MS_BIND, nullptr) == 0;
        if (mounted && readOnly
            && ::mount(nullptr, p.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            ::umount2(p.constData(), MNT_DETACH);
            mounted = false;
        }
    }
    ~SelfMount()
    {
        if (mounted)
            ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);
    }
};

} // namespace

// The staged folder takes the court folder's owner, mode and extended
// attributes (ACLs are some), since the swap hands the folder itself over.
TEST_P(RunFolder, SwapKeepsTheFoldersOwnerModeAndAttributes)
{
    const QByteArray p = QFile::encodeName(folder());
    ASSERT_EQ(::chmod(p.constData(), 02750), 0);
    const bool owner = ::geteuid() == 0 && ::chown(p.constData(), 1000, 1000) == 0;
    const bool attribute = ::setxattr(p.constData(), "user.volda", "tribunal", 8, 0) == 0;
    RunFileSet set;
    writeNewSet(set);
    set.publish();
    EXPECT_TRUE(holdsNewSet());
    struct stat st {};
    ASSERT_EQ(::stat(p.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 02750u);
    if (owner) {
        EXPECT_EQ(st.st_uid, 1000u);
        EXPECT_EQ(st.st_gid, 1000u);
    }
    if (attribute) {
        char value[16] = {};
        EXPECT_EQ(::getxattr(p.constData(), "user.volda", value, sizeof value), 8);
        EXPECT_STREQ(value, "tribunal");
    }
    expectUntouched();
    expectNoTemporaries();
}

// A folder or file that cannot be switched is found by the preparation,
// before any record or marking: the error names the folder and the cause,
// and the folder is as it was.
TEST_P(RunFolder, FolderThatCannotBeSwitchedIsRefusedByThePreparation)
{
    struct Case {
        const char* name;
        const char* held;   // what is made immutable
        const char* named;  // what the message must name
    };
    const Case cases[] = {
        {"immutable folder", "", "PASTA"},
        {"immutable file of the set", "A.txt", "A.txt"},
        // With the swap too: the old folder could never go.
        {"immutable file of the old set that leaves", "doc1.pdf", "doc1.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString held = *c.held ? path(c.held) : folder();
        RunFileSet set;
        writeNewSet(set);
        if (!volda::test::setImmutable(held, true))
            GTEST_SKIP() << "this filesystem or user cannot make a file immutable";
        try {
            set.prepare();
            ADD_FAILURE() << "prepared a switch that cannot be made";
        } catch (const RunFileError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.named))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("protegid")) << e.message().toStdString();
            EXPECT_TRUE(e.keptPrevious());
        }
        volda::test::setImmutable(held, false);
        set.discard();
        EXPECT_TRUE(holdsOldSet());
        expectUntouched();
        expectNoTemporaries();
    }
}

// A folder mounted on itself cannot be swapped with a sibling: the run
// writes in place and publishes; a read-only one is refused before the
// switch, naming the folder.
TEST_P(RunFolder, MountedFolderIsPublishedInPlaceOrRefused)
{
    {
        SelfMount mount(folder(), false);
        if (!mount.mounted)
            GTEST_SKIP() << "this user cannot mount";
        RunFileSet set;
        writeNewSet(set);
        EXPECT_TRUE(set.stagedPath(path("A.txt")).startsWith(folder() + u'/'));
        set.publish();
        EXPECT_TRUE(holdsNewSet());
        expectUntouched();
    }
    expectNoTemporaries();
    write(path("A.txt"), "anterior A.txt");
    SelfMount mount(folder(), true);
    ASSERT_TRUE(mount.mounted);
    RunFileSet set;
    // In place, where the first file the run writes fails with the reason,
    // before anything is switched or recorded.
    const QString staged = set.stagedPath(path("A.txt"));
    EXPECT_TRUE(staged.startsWith(folder() + u'/')) << staged.toStdString();
    QFile file(staged);
    EXPECT_FALSE(file.open(QIODevice::WriteOnly));
    set.discard();
    EXPECT_EQ(readAll(path("A.txt")), "anterior A.txt");
}

// A recorded run killed at any step of its preparation, switch and finish,
// then resolved as the next run does (completed when its record committed,
// else dropped): the folder holds one whole set, the record's when it had
// one, and a file the user added after the kill stays.
TEST_P(RunFolder, RecordedRunKilledAtAnyStepIsResolvedWhole)
{
    const QString recordFile = parent.filePath("registro");
    s_recordFile = recordFile;
    for (int killAt = 0;; ++killAt) {
        previousSetAgain();
        QFile::remove(recordFile);
        const bool killed = runKilledAt(killAt, [](RunFileSet& set) {
            set.prepare();
            killPoint();
            QFile record(s_recordFile);
            if (!record.open(QIODevice::WriteOnly))
                ::_exit(3);
            record.write(set.switchRecord().toUtf8());
            record.close();
            set.commit(RunFileSet::OnFailure::KeepForNextRun);
            QFile::remove(s_recordFile);   // the record closed
            set.finish();
        });
        if (GetParam() == Mode::Swap)
            EXPECT_TRUE(holdsOldSet() || holdsNewSet()) << "killed at step " << killAt;
        write(path("depois.txt"), "posto depois");
        QFile record(recordFile);
        const bool recorded = record.open(QIODevice::ReadOnly);
        if (recorded) {
            RunFileSet::resolve(QString::fromUtf8(record.readAll()), RunFileSet::Resolution::Complete);
            QFile::remove(recordFile);
        }
        RunFileSet::tidyFolder(folder(), [](const QString&) { return false; });
        EXPECT_TRUE(recorded || !killed ? holdsNewSet() : holdsOldSet() || holdsNewSet())
            << "killed at step " << killAt;
        EXPECT_EQ(readAll(path("depois.txt")), "posto depois") << "killed at step " << killAt;
        expectUntouched();
        expectNoTemporaries();
        QFile::remove(path("depois.txt"));
        if (!killed)
            break;
        ASSERT_LT(killAt, 60);
    }
}

// A user's file saved under a name of the set while the run goes on (after
// its preparation: a new name of the set, a twin of one in another case,
// one of the old set saved anew): the set takes the name, and the user's
// file goes back beside it under the next free name, which the run says.
TEST_P(RunFolder, UsersFileUnderASetNameWhileTheRunGoesOnIsKept)
{
    struct Case {
        const char* saved;
        const char* taken;   // a user's file already there, or null
        const char* kept;    // in place, a twin keeps its own name: the folder tells case apart
    };
    const Case cases[] = {
        {"D.txt", "D_2.txt", "D_3.txt"},
        {"d.TXT", nullptr, "d_2.TXT"},
        {"A.txt", nullptr, "A_2.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        if (GetParam() == Mode::Renames && QByteArray(c.saved) == "d.TXT")
            continue;
        previousSetAgain();
        if (c.taken)
            write(path(c.taken), "outro do usuário");
        RunFileSet set;
        writeNewSet(set);
        set.prepare();
        // Saved anew: its inode may well be the old file's.
        QFile::remove(path(c.saved));
        write(path(c.saved), "do usuário");
        set.commit(RunFileSet::OnFailure::Undo);
        set.finish();
        EXPECT_TRUE(holdsNewSet());
        EXPECT_EQ(readAll(path(c.kept)), "do usuário");
        if (c.taken)
            EXPECT_EQ(readAll(path(c.taken)), "outro do usuário");
        ASSERT_EQ(set.said().size(), 1);
        EXPECT_TRUE(set.said().first().contains(QString::fromLatin1(c.kept))) << set.said().first().toStdString();
        expectUntouched();
        expectNoTemporaries();
        for (const char* name : {c.kept, c.taken})
            if (name)
                QFile::remove(path(name));
    }
}

// A user's file and sub-folder whose names are not UTF-8 (cp1252, from a
// Windows archive) stay in the folder under their own bytes, whether the
// set is published, or a recorded switch completed or undone.
TEST_P(RunFolder, NamesThatAreNotUtf8StayInTheFolder)
{
    const QByteArray file = QFile::encodeName(folder()) + "/relat\xE7rio.txt";
    const QByteArray sub = QFile::encodeName(folder()) + "/relat\xE7rios";
    ASSERT_TRUE(writeBytes(file, "do usuário"));
    ASSERT_EQ(::mkdir(sub.constData(), 0755), 0);
    ASSERT_TRUE(writeBytes(sub + "/ata.txt", "ata"));
    const auto expectKept = [&] {
        EXPECT_EQ(readBytes(file), "do usuário");
        EXPECT_EQ(readBytes(sub + "/ata.txt"), "ata");
        expectUntouched();
        expectNoTemporaries();
    };
    {
        RunFileSet set;
        writeNewSet(set);
        set.publish();
        EXPECT_TRUE(holdsNewSet());
        EXPECT_TRUE(set.said().isEmpty());
    }
    expectKept();
    for (const auto how : {RunFileSet::Resolution::Complete, RunFileSet::Resolution::Undo}) {
        SCOPED_TRACE(how == RunFileSet::Resolution::Complete ? "completed" : "undone");
        previousSetAgain();
        const QString record = stoppedRun(false);
        QStringList notes;
        RunFileSet::resolve(record, how, &notes);
        if (how == RunFileSet::Resolution::Complete)
            EXPECT_TRUE(RunFileSet::settle(record, &notes));
        EXPECT_TRUE(notes.isEmpty()) << notes.join(u' ').toStdString();
        RunFileSet::tidyFolder(folder());
        EXPECT_TRUE(how == RunFileSet::Resolution::Complete ? holdsNewSet() : holdsOldSet());
        expectKept();
    }
}
