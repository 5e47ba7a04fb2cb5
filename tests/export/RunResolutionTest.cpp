// A run stopped after its marking is resolved by the next run from its
// record's phase and from what its folders hold, never from what is
// missing: completed when its whole set is there, else its marks taken back
// (with the phase, before any file) and its folders put back. The
// resolution itself can stop between its steps; a user's entries carried
// into the staged folder never end outside the court folder, and a user's
// file edited after the stop keeps its newest content.
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <stdio.h>
#include <memory>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "export/run/RunErrors.h"
#include "export/run/RunFileSet.h"
#include "export/run/RunPublication.h"
#include "export/run/RunRecord.h"
#include "export/run/StagingCommon.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/fs/NativeName.h"
#include "support/FileAttributes.h"
#include "support/FixtureDatabase.h"
#include "support/HeldRow.h"
#include "support/RecordingMessageDialogs.h"
#include "support/TestFiles.h"

using namespace volda;
using exportrun::MarkedColumns;
using exportrun::RunFileSet;
using exportrun::RunPhase;
using exportrun::RunRecord;

namespace {

// Every entry of `dir` replaced by a copy of itself (a backup restored, a
// sync tool, a move to another disk and back): every inode changes.
void copyInPlace(const QString& dir)
{
    for (const QString& n : QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString from = QDir(dir).filePath(n), copy = from + QStringLiteral(".copia");
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from, copy}), 0) << n.toStdString();
        ASSERT_EQ(QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), from}), 0);
        ASSERT_TRUE(QDir().rename(copy, from));
    }
}

// Folders beside `near` named "Nova pasta N" until one takes the inode
// number `ino` (or a few hundred were made); returns them.
QStringList foldersUntilInode(const QString& near, quint64 ino)
{
    QStringList made;
    for (int i = 1; i <= 300; ++i) {
        const QString path = QFileInfo(near).dir().filePath(QStringLiteral("Nova pasta %1").arg(i));
        if (!QDir().mkdir(path))
            break;
        made << path;
        if (exportrun::staging::idOf(path).ino == ino)
            break;
    }
    return made;
}

} // namespace

namespace {

using volda::test::readAll;
using volda::test::write;

enum class Mode { Swap, Renames };

const MarkedColumns kMarked{QStringLiteral("T_ENVIO"), QStringLiteral("ID"), QStringLiteral("ID"),
                            {QStringLiteral("ENVIADO")}, QStringLiteral("registro(s)")};

class RunResolution : public ::testing::TestWithParam<Mode> {
public:
    static void SetUpTestSuite()
    {
        s_db = std::make_unique<test::FixtureDatabase>(test::FixtureDatabase::Options{2024, false});
        s_db->exec("create table T_ENVIO (ID integer not null primary key, ENVIADO char(1))");
        exportrun::RunRecord::ensureTables(s_db->connection());
    }
    static void TearDownTestSuite() { s_db.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(parent.isValid());
        RunFileSet::setExchangeRefused(GetParam() == Mode::Renames);
        fresh();
    }
    // The previous set and a user's note, in a folder with nothing else.
    void fresh()
    {
        QDir(parent.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder()));
        for (const char* sql : {"delete from T_ENVIO", "delete from VOLDA_GERACAO_MARCA", "delete from VOLDA_GERACAO",
                                "insert into T_ENVIO (ID) values (1)", "insert into T_ENVIO (ID) values (2)"})
            s_db->exec(QString::fromLatin1(sql));
        for (const char* name : {"A.txt", "B.txt"})
            write(path(name), QByteArray("anterior ") + name);
        write(path("notas.txt"), "versão 1");
    }
    void TearDown() override
    {
        RunFileSet::setExchangeRefused(false);
        RunFileSet::setPublishHook(nullptr);
        s_stopAt = -1;
    }
    // Nothing of a run is left in `dir`.
    static void expectNoTraces(const QString& dir, const std::string& when)
    {
        for (const QString& n : QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            EXPECT_FALSE(RunFileSet::isRunTemporary(n) || n == ".volda-geracao.lock")
                << n.toStdString() << " in " << dir.toStdString() << when;
    }

    QString folder() const { return parent.filePath(name); }
    QString path(const char* name) const { return QDir(folder()).filePath(QString::fromLatin1(name)); }
    QString stagingFolder() const
    {
        const QStringList found =
            QDir(parent.path()).entryList({u'.' + name + ".volda-run-*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        return found.isEmpty() ? QString() : parent.filePath(found.first());
    }
    static db::Connection& connection() { return s_db->connection(); }

    // A run that wrote A and B anew, prepared its switch, marked rows 1 and
    // 2 with its record and stopped (after switching, with `switched`).
    // Returns its record; `stagedA` is where A.txt waits.
    QString stoppedAfterMarking(RunFileSet& set, bool switched = false, QString* stagedA = nullptr)
    {
        for (const char* name : {"A.txt", "B.txt"})
            write(set.stagedPath(path(name)), QByteArray("novo ") + name);
        if (stagedA)
            *stagedA = set.stagedPath(path("A.txt"));
        set.prepare();
        {
            db::Transaction tr(connection());
            RunRecord record(tr, set.id(), QStringLiteral("ana"), set.switchRecord());
            record.saveBefore(kMarked, {db::Value(qint64(1)), db::Value(qint64(2))});
            db::Statement st(tr, QStringLiteral("update T_ENVIO set ENVIADO = 'S'"));
            st.execute();
            record.saveAfter();
            tr.commit();
        }
        if (switched) {
            try {
                set.commit(RunFileSet::OnFailure::KeepForNextRun);
            } catch (const exportrun::RunFileError& e) {
                EXPECT_TRUE(s_stopAt >= 0) << e.message().toStdString();   // a stop inside the switch
            }
        }
        set.leaveForNextRun();
        return set.switchRecord();
    }
    // The switch stops before its step `step` (counted from 100), as a kill would.
    static void stopSwitchAt(int step)
    {
        s_stopAt = step;
        RunFileSet::setPublishHook([](int at) {
            if (s_stopAt >= 0 && at >= s_stopAt)
                throw exportrun::RunFileError(QStringLiteral("parada"), false);
        });
    }
    static inline int s_stopAt = -1;
    int markedRows()
    {
        db::Transaction tr(connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select count(*) from T_ENVIO where ENVIADO = 'S'"));
        st.open();
        return st.next() ? int(st.int64(0)) : -1;
    }
    std::size_t pendingRuns() { return RunRecord::pending(connection()).size(); }
    bool holdsNewSet() const { return readAll(path("A.txt")) == "novo A.txt" && readAll(path("B.txt")) == "novo B.txt"; }
    bool holdsOldSet() const
    {
        return readAll(path("A.txt")) == "anterior A.txt" && readAll(path("B.txt")) == "anterior B.txt";
    }
    // Marks = files, and nothing of a run is left beside or in the folder.
    void expectSettled(const std::string& when)
    {
        EXPECT_EQ(pendingRuns(), 0u) << when;
        EXPECT_EQ(markedRows(), holdsNewSet() ? 2 : 0) << when;
        EXPECT_TRUE(holdsNewSet() || holdsOldSet()) << when;
        for (const QString& n : QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            EXPECT_FALSE(RunFileSet::isRunTemporary(n)) << n.toStdString() << when;
        EXPECT_EQ(QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{name})
            << when;
    }

    // The staged folder removed by a cleaner, then the court folder removed,
    // each time folders made beside until one takes its inode number: the
    // first run is undone, the second waits, and neither is said renamed.
    void expectReusedInodesProveNothing()
    {
        // The staged folder is the swap's alone.
        if (GetParam() == Mode::Swap) {
            fresh();
            {
                RunFileSet set;
                stoppedAfterMarking(set);
            }
            const QString staged = stagingFolder();
            const quint64 ino = exportrun::staging::idOf(staged).ino;
            ASSERT_TRUE(QDir(staged).removeRecursively());
            const QStringList made = foldersUntilInode(folder(), ino);
            const exportrun::Resolutions r = exportrun::resolveUnfinishedRuns(connection(), {folder()});
            const QString said = r.said.join(u' ');
            EXPECT_TRUE(r.refused.isEmpty()) << r.refused.join(u' ').toStdString();
            EXPECT_FALSE(said.contains("renomeada") || said.contains("concluída")) << said.toStdString();
            EXPECT_TRUE(holdsOldSet());
            EXPECT_EQ(markedRows(), 0);
            for (const QString& m : made) {
                EXPECT_TRUE(QDir(m).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) << m.toStdString();
                ASSERT_TRUE(QDir().rmdir(m));
            }
            expectSettled("staged folder removed");
        }
        fresh();
        {
            RunFileSet set;
            stoppedAfterMarking(set);
        }
        const quint64 ino = exportrun::staging::idOf(folder()).ino;
        ASSERT_TRUE(QDir(folder()).removeRecursively());
        const QStringList made = foldersUntilInode(folder(), ino);
        const exportrun::Resolutions r = exportrun::resolveUnfinishedRuns(connection(), {});
        ASSERT_EQ(r.refused.size(), 1) << r.said.join(u' ').toStdString();
        EXPECT_TRUE(r.refused.first().contains("continua registrada")) << r.refused.first().toStdString();
        EXPECT_FALSE(r.said.join(u' ').contains("renomeada")) << r.said.join(u' ').toStdString();
        EXPECT_EQ(markedRows(), 2);
        EXPECT_EQ(pendingRuns(), 1u);
        for (const QString& m : made)
            EXPECT_TRUE(QDir(m).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) << m.toStdString();
    }

    QTemporaryDir parent;
    QString name = QStringLiteral("PASTA");   // the court folder's name
    static inline std::unique_ptr<test::FixtureDatabase> s_db;
};

INSTANTIATE_TEST_SUITE_P(Modes, RunResolution, ::testing::Values(Mode::Swap, Mode::Renames),
                         [](const auto& info) { return info.param == Mode::Swap ? "Swap" : "Renames"; });

} // namespace

// What the stop left, and what the next run must find: completed only on
// positive evidence (the whole staged set, or the folder switched); any loss
// of the staged set, even of all of it, is undone with the marks.
TEST_P(RunResolution, StoppedRunIsCompletedOnlyOnWhatIsThere)
{
    struct Case {
        const char* name;
        bool switched;
        std::function<void(RunResolution&, const QString& stagedA)> after;   // what happens while it waits
        bool completed;
    };
    const Case cases[] = {
        {"staged whole", false, [](RunResolution&, const QString&) {}, true},
        {"switched", true, [](RunResolution&, const QString&) {}, true},
        {"a staged file removed", false, [](RunResolution&, const QString& stagedA) { QFile::remove(stagedA); },
         false},
        // The staged folder or the list of renames gone as a whole: nothing
        // says the switch was made, so it was not.
        {"everything staged removed", false,
         [](RunResolution& t, const QString&) {
             if (GetParam() == Mode::Swap) {
                 QDir(t.stagingFolder()).removeRecursively();
                 return;
             }
             for (const QString& n : QDir(t.folder()).entryList(QDir::Files | QDir::Hidden))
                 if (RunFileSet::isRunTemporary(n))
                     QFile::remove(QDir(t.folder()).filePath(n));
         },
         false},
    };
    test::RecordingMessageDialogs dialogs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        {
            RunFileSet set;
            QString stagedA;
            stoppedAfterMarking(set, c.switched, &stagedA);
            c.after(*this, stagedA);
        }
        ASSERT_EQ(markedRows(), 2);
        exportrun::resolveBeforeRun(connection(), {folder()}, nullptr, dialogs);
        EXPECT_EQ(holdsNewSet(), c.completed);
        expectSettled(c.name);
        EXPECT_EQ(readAll(path("notas.txt")), "versão 1");
    }
}

// The resolution stopped between its steps (its marks taken back with the
// phase, its files undone or not): the next one finishes the undo, and the
// marks stay taken back.
TEST_P(RunResolution, ResolutionStoppedBetweenItsStepsIsFinishedByTheNext)
{
    for (const bool filesUndone : {false, true}) {
        SCOPED_TRACE(filesUndone ? "files undone" : "marks only");
        fresh();
        QString record;
        {
            RunFileSet set;
            QString stagedA;
            record = stoppedAfterMarking(set, false, &stagedA);
            QFile::remove(stagedA);   // so it can only be undone
        }
        EXPECT_EQ(RunRecord::takeBack(connection(), RunFileSet::runOf(record)), "2 registro(s)");
        ASSERT_EQ(pendingRuns(), 1u);
        EXPECT_EQ(RunRecord::pending(connection()).front().phase, RunPhase::Undoing);
        if (filesUndone)
            RunFileSet::resolve(record, RunFileSet::Resolution::Undo);
        // A stop here. The next run:
        const exportrun::Resolutions r = exportrun::resolveUnfinishedRuns(connection(), {});
        EXPECT_TRUE(r.ownFoldersWaiting.isEmpty());
        EXPECT_TRUE(holdsOldSet());
        expectSettled(filesUndone ? "files undone" : "marks only");
        // Said as sentences: the marks were already back when it stopped.
        ASSERT_EQ(r.said.size(), 1);
        EXPECT_TRUE(r.said.front().contains(QStringLiteral(
            "publicação dos arquivos e estava sendo desfeita: as marcações de envio que ela fez já tinham sido "
            "desfeitas e irão na próxima geração. Ela foi desfeita")))
            << r.said.front().toStdString();
    }
}

// A marked row another user holds past the lock wait: the marks cannot be
// taken back now; the refusal names who holds the row, the record stays,
// and a run into the run's folder is refused until it is resolved.
TEST_P(RunResolution, MarksHeldByAnotherUserAreARefusalAndTheRecordStays)
{
    {
        RunFileSet set;
        QString stagedA;
        stoppedAfterMarking(set, false, &stagedA);
        QFile::remove(stagedA);
    }
    db::ConnectionParams quick = s_db->params();
    quick.lockTimeoutSeconds = 1;
    auto resolver = db::Connection::open(quick);
    {
        test::HeldRow holding(s_db->params(), QStringLiteral("update T_ENVIO set ENVIADO = 'S' where ID = 2"));
        const exportrun::Resolutions r = exportrun::resolveUnfinishedRuns(*resolver, {folder()});
        ASSERT_EQ(r.refused.size(), 1);
        EXPECT_TRUE(r.said.isEmpty());
        EXPECT_TRUE(r.refused.first().contains("SYSDBA")) << r.refused.first().toStdString();
        EXPECT_TRUE(r.refused.first().contains("continua registrada")) << r.refused.first().toStdString();
        EXPECT_EQ(r.ownFoldersWaiting.size(), 1);
        test::RecordingMessageDialogs dialogs;
        try {
            exportrun::resolveBeforeRun(*resolver, {folder()}, nullptr, dialogs);
            ADD_FAILURE() << "a run went into a folder whose stopped run waits";
        } catch (const exportrun::RunError& e) {
            EXPECT_TRUE(e.refusal());
            EXPECT_TRUE(e.message().contains("PASTA")) << e.message().toStdString();
        }
        EXPECT_EQ(pendingRuns(), 1u);
        EXPECT_EQ(RunRecord::pending(connection()).front().phase, RunPhase::Staged);
        holding.release();
    }
    exportrun::resolveUnfinishedRuns(*resolver, {folder()});
    EXPECT_TRUE(holdsOldSet());
    expectSettled("after the row was freed");
}

// A sub-folder of the user's, moved into the staged folder before the swap,
// goes back when the run is undone; while the court folder cannot take it
// back, the run says where it is and the next run puts it back.
TEST_P(RunResolution, UsersSubFolderNeverEndsOutsideTheFolder)
{
    if (GetParam() == Mode::Renames)
        GTEST_SKIP() << "in place nothing leaves the folder";
    ASSERT_TRUE(QDir(folder()).mkpath("anexos"));
    write(path("anexos/ata.pdf"), "ata do usuário");
    QString staging;
    {
        RunFileSet set;
        QString stagedA;
        stoppedAfterMarking(set, false, &stagedA);
        staging = stagingFolder();
        // The switch had carried the sub-folder in, then the run stopped.
        ASSERT_TRUE(QDir().rename(path("anexos"), staging + "/anexos"));
        QFile::remove(stagedA);
    }
    const bool held = test::setImmutable(folder(), true);
    if (held) {
        const exportrun::Resolutions r = exportrun::resolveUnfinishedRuns(connection(), {folder()});
        test::setImmutable(folder(), false);
        ASSERT_FALSE(r.said.isEmpty());
        EXPECT_TRUE(r.said.first().contains("anexos")) << r.said.first().toStdString();
        EXPECT_TRUE(r.said.first().contains(staging)) << r.said.first().toStdString();
        EXPECT_EQ(markedRows(), 0);   // the marks went first
        EXPECT_EQ(readAll(staging + "/anexos/ata.pdf"), "ata do usuário");
        EXPECT_EQ(r.ownFoldersWaiting.size(), 1);
    }
    exportrun::resolveUnfinishedRuns(connection(), {folder()});
    EXPECT_EQ(readAll(path("anexos/ata.pdf")), "ata do usuário");
    EXPECT_TRUE(holdsOldSet());
    expectSettled("after the protection went");
}

// A user's file edited the way editors save (a new file renamed over the
// old) after the stop: the completed set keeps the newest content; one the
// user removed is not brought back.
TEST_P(RunResolution, CompletionCarriesTheUsersFilesAsTheyAreNow)
{
    write(path("velho.txt"), "removido depois");
    {
        RunFileSet set;
        stoppedAfterMarking(set);
    }
    write(path("notas.txt.novo"), "versão 2");
    ASSERT_EQ(::rename(QFile::encodeName(path("notas.txt.novo")).constData(),
                       QFile::encodeName(path("notas.txt")).constData()),
              0);
    ASSERT_TRUE(QFile::remove(path("velho.txt")));
    exportrun::resolveUnfinishedRuns(connection(), {folder()});
    EXPECT_TRUE(holdsNewSet());
    EXPECT_EQ(readAll(path("notas.txt")), "versão 2");
    EXPECT_FALSE(QFileInfo::exists(path("velho.txt")));
    expectSettled("completed");
}

// A probe of the swap that a kill left beside the folder goes with the next
// run's tidy.
TEST_P(RunResolution, KilledProbeLeavesNothingBehind)
{
    const QString probe = parent.filePath(".PASTA.volda-run-1-morto-x.troca");
    ASSERT_TRUE(QDir().mkdir(probe));
    exportrun::resolveUnfinishedRuns(connection(), {folder()});
    EXPECT_FALSE(QFileInfo::exists(probe));
}

// A run stopped before its marking is dropped, and the sentence names only
// the folders it had begun to write into (a SIAPC run records its MGS
// folder even when it writes none there).
TEST_P(RunResolution, RunStoppedBeforeItsMarkingNamesTheFoldersItTouched)
{
    const QString mgs = parent.filePath("MGS");
    {
        RunFileSet set;
        RunRecord::open(connection(), set.id(), QStringLiteral("ana"), {folder(), mgs});
        write(set.stagedPath(path("A.txt")), "novo A.txt");
        set.leaveForNextRun();
    }
    const exportrun::Resolutions r = exportrun::resolveUnfinishedRuns(connection(), {});
    ASSERT_EQ(r.said.size(), 1);
    EXPECT_TRUE(r.said.first().contains(folder())) << r.said.first().toStdString();
    EXPECT_FALSE(r.said.first().contains(mgs)) << r.said.first().toStdString();
    EXPECT_TRUE(holdsOldSet());
    expectSettled("dropped");
}

// A stopped run's folder renamed by the user meanwhile (and, with renames,
// one made again by the user under the old name): the run's set is
// published under the folder's name and the resolution says so; the
// renamed folder keeps the previous files and loses everything of the run,
// the dead run's lock file among them.
TEST_P(RunResolution, RenamedFolderIsMadeAgainAndSaidSo)
{
    struct Case {
        const char* name;
        bool switched;   // the stop came after the switch
        bool madeAnew;   // the user made a folder of the old name again
    };
    const Case cases[] = {{"staged", false, false}, {"switched", true, false}, {"made anew", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (GetParam() == Mode::Swap && c.switched)
            continue;   // the swap's own case: FolderRenamedAfterTheExchangeIsFoundByItsIdentity
        fresh();
        {
            RunFileSet set;
            stoppedAfterMarking(set, c.switched);
        }
        write(path(".volda-geracao.lock"), "usuário ana");
        const QString renamed = parent.filePath("PASTA-2024");
        ASSERT_TRUE(QDir().rename(folder(), renamed));
        if (c.madeAnew) {
            ASSERT_TRUE(QDir().mkdir(folder()));
            write(path(".volda-geracao.lock"), "usuário ana");
        }
        const exportrun::Resolutions r = exportrun::resolveUnfinishedRuns(connection(), {});
        ASSERT_FALSE(r.said.isEmpty());
        EXPECT_TRUE(r.said.first().contains("renomeada para " + renamed + ", que mantém os arquivos anteriores"))
            << r.said.first().toStdString();
        EXPECT_TRUE(holdsNewSet());
        // The swap takes the folder made anew as the user made it (the
        // user's note stays in the renamed one); in place its files come along.
        if (!(c.madeAnew && GetParam() == Mode::Swap))
            EXPECT_EQ(readAll(path("notas.txt")), "versão 1");
        EXPECT_EQ(markedRows(), 2);
        EXPECT_EQ(readAll(renamed + "/A.txt"), "anterior A.txt");
        EXPECT_EQ(readAll(renamed + "/B.txt"), "anterior B.txt");
        EXPECT_EQ(readAll(renamed + "/notas.txt"), "versão 1");
        EXPECT_EQ(pendingRuns(), 0u);
        expectNoTraces(renamed, c.name);
        expectNoTraces(folder(), c.name);
        QDir(renamed).removeRecursively();
    }
}

// A folder renamed while its stopped run waits is undone where it is now,
// and the resolution names it there, never claiming the previous set under
// the old name.
TEST_P(RunResolution, RenamedFolderIsUndoneWhereItIsNow)
{
    {
        RunFileSet set;
        write(set.stagedPath(path("N.txt")), "novo N.txt");
        QString stagedA;
        if (GetParam() == Mode::Renames) {
            stopSwitchAt(103);   // N and A renamed, B not
            stoppedAfterMarking(set, true, &stagedA);
            RunFileSet::setPublishHook(nullptr);
            ASSERT_TRUE(QFile::remove(QString(stagedA).replace("/.A.txt", "/.B.txt")));   // so it can only be undone
        } else {
            stoppedAfterMarking(set, false, &stagedA);
            ASSERT_TRUE(QFile::remove(stagedA));
        }
    }
    write(path(".volda-geracao.lock"), "usuário ana");
    const QString renamed = parent.filePath("PASTA-2024");
    ASSERT_TRUE(QDir().rename(folder(), renamed));
    const exportrun::Resolutions r = exportrun::resolveUnfinishedRuns(connection(), {});
    ASSERT_EQ(r.said.size(), 1);
    EXPECT_TRUE(r.said.first().contains("renomeada para " + renamed + ", que mantém os arquivos anteriores"))
        << r.said.first().toStdString();
    EXPECT_FALSE(r.said.first().contains("a pasta " + folder() + " mantém")) << r.said.first().toStdString();
    EXPECT_EQ(readAll(renamed + "/A.txt"), "anterior A.txt");
    EXPECT_EQ(readAll(renamed + "/B.txt"), "anterior B.txt");
    EXPECT_FALSE(QFileInfo::exists(renamed + "/N.txt"));
    EXPECT_EQ(markedRows(), 0);
    EXPECT_EQ(pendingRuns(), 0u);
    expectNoTraces(renamed, "undone");
}


// A court folder's name holds any character: the record keeps it, and the
// stopped run is completed (or undone) in that folder, never closed over
// none.
TEST_P(RunResolution, FolderNameWithATabOrALineBreakRoundTrips)
{
    test::RecordingMessageDialogs dialogs;
    for (const char* odd : {"PASTA\t2026", "PASTA\n2026", "PASTA\\t2026 \\u00e7"}) {
        SCOPED_TRACE(odd);
        name = QString::fromUtf8(odd);
        for (const bool whole : {true, false}) {
            fresh();
            {
                RunFileSet set;
                QString stagedA;
                stoppedAfterMarking(set, false, &stagedA);
                if (!whole)
                    QFile::remove(stagedA);
            }
            const exportrun::Resolutions r = exportrun::resolveUnfinishedRuns(connection(), {folder()});
            EXPECT_TRUE(r.refused.isEmpty()) << r.refused.join(u' ').toStdString();
            EXPECT_EQ(holdsNewSet(), whole);
            expectSettled(whole ? "completed" : "undone");
            ASSERT_FALSE(r.said.isEmpty());
            EXPECT_TRUE(r.said.first().contains(folder())) << r.said.first().toStdString();
        }
    }
}

// A record whose text does not read is kept as it is, said as a refusal,
// and the folder it names takes no other run's set.
TEST_P(RunResolution, UnreadableRecordIsKeptAndRefused)
{
    {
        RunFileSet set;
        stoppedAfterMarking(set);
    }
    s_db->exec(QStringLiteral("update VOLDA_GERACAO set PUBLICACAO = PUBLICACAO || 'troca\\tsem\\\\qfim\n'"));
    test::RecordingMessageDialogs dialogs;
    try {
        exportrun::resolveBeforeRun(connection(), {folder()}, nullptr, dialogs);
        ADD_FAILURE() << "a run went into the folder of a record that does not read";
    } catch (const exportrun::RunError& e) {
        EXPECT_TRUE(e.refusal());
    }
    EXPECT_EQ(pendingRuns(), 1u);
    EXPECT_EQ(markedRows(), 2);
    EXPECT_TRUE(holdsOldSet());
    EXPECT_FALSE(stagingFolder().isEmpty() && GetParam() == Mode::Swap);
    EXPECT_TRUE(dialogs.texts().join(u' ').contains("não pôde ser lido")) << dialogs.texts().join(u' ').toStdString();
}

// The exchange is proved by the folders themselves: the manifest removed
// (a cleaner, or a run of another database before this fix) does not turn
// a switched run into an undone one.
TEST_P(RunResolution, SwitchIsProvedWithoutTheManifest)
{
    if (GetParam() == Mode::Renames)
        GTEST_SKIP() << "a list of renames has no manifest";
    {
        RunFileSet set;
        stoppedAfterMarking(set, true);
    }
    ASSERT_TRUE(QFile::remove(path(".volda-publica-pronta")));
    const exportrun::Resolutions r = exportrun::resolveUnfinishedRuns(connection(), {folder()});
    EXPECT_TRUE(holdsNewSet());
    EXPECT_EQ(readAll(path("notas.txt")), "versão 1");
    expectSettled("completed");
    ASSERT_EQ(r.said.size(), 1);
    EXPECT_TRUE(r.said.first().contains("parou logo depois de publicar")) << r.said.first().toStdString();
}

// What a run of one database left is left alone by a run of another one
// (another exercise writing into the same folder): its manifest and old
// folder stay, and its own database's next run completes it.
TEST_P(RunResolution, RunOfAnotherDatabaseLeavesThisOnesSwitchAlone)
{
    QString record, id;
    {
        RunFileSet set;
        set.setDatabase(QStringLiteral("outra"));
        record = stoppedAfterMarking(set, true);
        id = set.id();
    }
    const auto hidden = [&] {
        QStringList names = QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names += QDir(folder()).entryList(QDir::Files | QDir::Hidden);
        names.removeIf([](const QString& n) { return !RunFileSet::isRunTemporary(n); });
        return names;
    };
    const QStringList before = hidden();
    ASSERT_FALSE(before.isEmpty());
    // This database has no record of it: the record is the other's.
    s_db->exec(QStringLiteral("delete from VOLDA_GERACAO_MARCA"));
    s_db->exec(QStringLiteral("delete from VOLDA_GERACAO"));
    exportrun::resolveUnfinishedRuns(connection(), {folder()});
    EXPECT_EQ(hidden(), before);
    EXPECT_TRUE(holdsNewSet());
    // The other database's next run.
    {
        db::Transaction tr(connection());
        RunRecord again(tr, id, QStringLiteral("ana"), record);
        tr.commit();
    }
    exportrun::resolveUnfinishedRuns(connection(), {folder()});
    EXPECT_TRUE(holdsNewSet());
    expectSettled("completed by its own database");
}

// A court folder renamed after the exchange keeps the run's set under its
// new name, found by what identifies it; the old folder gives back the
// user's files there and goes, and the sentence says where the set is.
TEST_P(RunResolution, FolderRenamedAfterTheExchangeIsFoundByItsIdentity)
{
    if (GetParam() == Mode::Renames)
        GTEST_SKIP() << "in place the set is switched inside the folder";
    {
        RunFileSet set;
        stoppedAfterMarking(set, true);
    }
    const QString renamed = parent.filePath("PASTA-2024");
    ASSERT_TRUE(QDir().rename(folder(), renamed));
    const exportrun::Resolutions r = exportrun::resolveUnfinishedRuns(connection(), {});
    EXPECT_EQ(readAll(renamed + "/A.txt"), "novo A.txt");
    EXPECT_EQ(readAll(renamed + "/notas.txt"), "versão 1");
    EXPECT_FALSE(QFileInfo::exists(renamed + "/.volda-publica-pronta"));
    EXPECT_EQ(markedRows(), 2);
    EXPECT_EQ(pendingRuns(), 0u);
    EXPECT_EQ(QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"PASTA-2024"});
    ASSERT_FALSE(r.said.isEmpty());
    EXPECT_TRUE(r.said.join(u' ').contains("renomeada para " + renamed)) << r.said.join(u' ').toStdString();
}

// A court folder this machine cannot see (removed, a share not mounted):
// the record waits as it is, marks and staged set included, the sentence
// says which folder, since when and who; a run into another folder goes
// on. Once the folder is back, the next run resolves it.
TEST_P(RunResolution, FolderNotSeenWaitsUntilItIsBack)
{
    for (const bool switched : {false, true}) {
        SCOPED_TRACE(switched ? "switched" : "staged");
        fresh();
        {
            RunFileSet set;
            stoppedAfterMarking(set, switched);
        }
        QTemporaryDir away;
        const QString moved = away.filePath("PASTA");
        ASSERT_EQ(::rename(QFile::encodeName(folder()).constData(), QFile::encodeName(moved).constData()), 0);
        const QString other = parent.filePath("OUTRA");
        ASSERT_TRUE(QDir().mkpath(other));
        const exportrun::Resolutions r = exportrun::resolveUnfinishedRuns(connection(), {other});
        ASSERT_EQ(r.refused.size(), 1);
        EXPECT_TRUE(r.refused.first().contains(folder())) << r.refused.first().toStdString();
        EXPECT_TRUE(r.refused.first().contains("ana, iniciada em")) << r.refused.first().toStdString();
        EXPECT_TRUE(r.ownFoldersWaiting.isEmpty());
        EXPECT_EQ(pendingRuns(), 1u);
        EXPECT_EQ(markedRows(), 2);
        EXPECT_EQ(RunRecord::pending(connection()).front().phase, RunPhase::Staged);
        // A run into the folder itself is refused.
        EXPECT_EQ(exportrun::resolveUnfinishedRuns(connection(), {folder()}).ownFoldersWaiting.size(), 1);
        EXPECT_TRUE(r.refused.first().contains("Liberar Licitação/Contrato")) << r.refused.first().toStdString();
        ASSERT_TRUE(QDir().rmdir(other));
        ASSERT_EQ(::rename(QFile::encodeName(moved).constData(), QFile::encodeName(folder()).constData()), 0);
        exportrun::resolveUnfinishedRuns(connection(), {folder()});
        EXPECT_TRUE(holdsNewSet());
        expectSettled("after the folder came back");
    }
}

// A run whose phase is undoing is never completed, even where its whole
// set is staged or already switched: its marks are gone, so its files go.
TEST_P(RunResolution, UndoingRunIsNeverCompleted)
{
    for (const bool switched : {false, true}) {
        SCOPED_TRACE(switched ? "switched" : "staged whole");
        fresh();
        QString record;
        {
            RunFileSet set;
            // With the swap, stopped right after its exchange (the old folder
            // still beside); with renames, after every rename.
            record = stoppedAfterMarking(set, switched && GetParam() == Mode::Renames);
        }
        if (switched && GetParam() == Mode::Swap) {
            ASSERT_EQ(::renameat2(AT_FDCWD, QFile::encodeName(stagingFolder()).constData(), AT_FDCWD,
                                  QFile::encodeName(folder()).constData(), RENAME_EXCHANGE),
                      0);
        }
        ASSERT_EQ(holdsNewSet(), switched);
        RunRecord::takeBack(connection(), RunFileSet::runOf(record));
        exportrun::resolveUnfinishedRuns(connection(), {folder()});
        EXPECT_TRUE(holdsOldSet());
        EXPECT_EQ(readAll(path("notas.txt")), "versão 1");
        expectSettled("undone");
    }
}

// The sentences say what was seen: a run that marked nothing speaks of
// its files only; the folders' number is in the verb; "mantém os arquivos
// anteriores" only where the previous set is back.
TEST_P(RunResolution, SentencesSayWhatWasSeen)
{
    const QString mgs = parent.filePath("MGS");
    struct Case {
        const char* name;
        bool marks;
        bool whole;
        const char* says;
        const char* never;
    };
    const Case cases[] = {
        {"marked, completed", true, true, "parou entre a marcação e a publicação dos arquivos: a publicação foi "
                                          "concluída agora, e as pastas", "mantém"},
        {"unmarked, completed", false, true, "parou durante a publicação dos arquivos: a publicação foi concluída "
                                             "agora, e as pastas", "marcação"},
        {"unmarked, undone", false, false, "Ela foi desfeita, e as pastas", "marcação"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        QDir(mgs).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(mgs));
        write(mgs + "/M.txt", "anterior M.txt");
        {
            RunFileSet set;
            QString stagedA;
            for (const char* n : {"A.txt", "B.txt"})
                write(set.stagedPath(path(n)), QByteArray("novo ") + n);
            write(set.stagedPath(mgs + "/M.txt"), "novo M.txt");
            stagedA = set.stagedPath(path("A.txt"));
            set.prepare();
            db::Transaction tr(connection());
            RunRecord record(tr, set.id(), QStringLiteral("ana"), set.switchRecord());
            if (c.marks) {
                record.saveBefore(kMarked, {db::Value(qint64(1))});
                db::Statement st(tr, QStringLiteral("update T_ENVIO set ENVIADO = 'S' where ID = 1"));
                st.execute();
                record.saveAfter();
            }
            tr.commit();
            set.leaveForNextRun();
            if (!c.whole)
                QFile::remove(stagedA);
        }
        const exportrun::Resolutions r = exportrun::resolveUnfinishedRuns(connection(), {});
        const QString said = r.said.join(u' ');
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
        EXPECT_TRUE(said.contains("receberam") || !c.whole) << said.toStdString();
        EXPECT_TRUE(said.contains("mantêm os arquivos anteriores") || c.whole) << said.toStdString();
        EXPECT_FALSE(said.contains(QString::fromUtf8(c.never))) << said.toStdString();
        EXPECT_EQ(readAll(mgs + "/M.txt"), c.whole ? "novo M.txt" : "anterior M.txt");
        EXPECT_EQ(pendingRuns(), 0u);
    }
}

// A release ends a waiting run: never completed after that, even where its
// whole set is staged or switched; once its folder is seen it is undone,
// its other marks taken back and the previous set kept, and the waiting
// sentence in between says the release was seen.
TEST_P(RunResolution, ReleasingWhatAWaitingRunMarkedEndsIt)
{
    for (const bool switched : {false, true}) {
        SCOPED_TRACE(switched ? "switched" : "staged");
        fresh();
        {
            RunFileSet set;
            stoppedAfterMarking(set, switched);
        }
        QTemporaryDir away;
        ASSERT_EQ(::rename(QFile::encodeName(folder()).constData(), QFile::encodeName(away.filePath("P")).constData()),
                  0);
        const exportrun::Resolutions before = exportrun::resolveUnfinishedRuns(connection(), {});
        ASSERT_EQ(before.refused.size(), 1);
        {
            db::Transaction tr(connection());
            db::Statement st(tr, QStringLiteral("update T_ENVIO set ENVIADO = null where ID = 1"));
            st.execute();
            RunRecord::released(tr, QStringLiteral("T_ENVIO"), QStringLiteral("1"));
            tr.commit();
        }
        EXPECT_EQ(pendingRuns(), 1u);
        const exportrun::Resolutions waiting = exportrun::resolveUnfinishedRuns(connection(), {});
        ASSERT_EQ(waiting.refused.size(), 1);
        EXPECT_NE(waiting.refused.first(), before.refused.first());
        EXPECT_TRUE(waiting.refused.first().contains("foi liberado")) << waiting.refused.first().toStdString();
        EXPECT_EQ(markedRows(), 1);
        ASSERT_EQ(::rename(QFile::encodeName(away.filePath("P")).constData(), QFile::encodeName(folder()).constData()),
                  0);
        const exportrun::Resolutions back = exportrun::resolveUnfinishedRuns(connection(), {folder()});
        const QString said = back.said.join(u' ');
        EXPECT_FALSE(said.contains("concluída agora")) << said.toStdString();
        EXPECT_EQ(readAll(path("notas.txt")), "versão 1");
        if (switched && GetParam() == Mode::Swap) {
            // The live swap dropped the old folder at once: the run's set
            // stays, and so does the mark that was not released.
            EXPECT_TRUE(said.contains("os anteriores não existem mais")) << said.toStdString();
            EXPECT_TRUE(holdsNewSet());
            EXPECT_EQ(markedRows(), 1);
            EXPECT_EQ(pendingRuns(), 0u);
            continue;
        }
        EXPECT_TRUE(said.contains("não será mais concluída")) << said.toStdString();
        EXPECT_TRUE(holdsOldSet());
        expectSettled("released");
    }
}

// After a stop the user puts into the folder entries under names of the
// stopped run's set (a file of its own for one of the set, a twin in
// another case) or of a sub-folder its switch had carried: the run's set
// is published or undone as before, and each entry of the user's comes
// back beside it under the next free name, which the resolution says.
TEST_P(RunResolution, UsersEntriesUnderTheStoppedRunsNamesAreKept)
{
    if (GetParam() == Mode::Renames)
        GTEST_SKIP() << "nothing is carried in place, and a twin keeps its name; the list's own case is "
                        "UsersFileSavedUnderASetNameIsKeptBeside";
    struct Case {
        const char* name;
        bool carried;   // the switch had moved "anexos" into the staged folder
        std::function<void(RunResolution&)> after;
        const char* kept;   // where the user's entry is then
    };
    const Case cases[] = {
        {"own file for one of the set", false,
         [](RunResolution& t) {
             // Removed and saved again: its inode may well be the old one's.
             ASSERT_TRUE(QFile::remove(t.path("A.txt")));
             write(t.path("A.txt"), "do usuário");
             write(t.path("A_2.txt"), "outro do usuário");
         },
         "A_3.txt"},
        {"twin in another case", false, [](RunResolution& t) { write(t.path("a.TXT"), "do usuário"); },
         "a_2.TXT"},
        {"file under a carried sub-folder's name", true,
         [](RunResolution& t) { write(t.path("anexos"), "do usuário"); }, "anexos_2"},
        {"sub-folder under a carried one's name", true,
         [](RunResolution& t) {
             ASSERT_TRUE(QDir(t.folder()).mkdir("anexos"));
             write(t.path("anexos/meu.txt"), "do usuário");
         },
         "anexos_2/meu.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        if (c.carried) {
            ASSERT_TRUE(QDir(folder()).mkpath("anexos"));
            write(path("anexos/ata.pdf"), "ata do usuário");
        }
        {
            RunFileSet set;
            stoppedAfterMarking(set);
            if (c.carried)
                ASSERT_TRUE(QDir().rename(path("anexos"), stagingFolder() + "/anexos"));
        }
        c.after(*this);
        const exportrun::Resolutions r = exportrun::resolveUnfinishedRuns(connection(), {folder()});
        EXPECT_TRUE(holdsNewSet());
        EXPECT_EQ(readAll(path(c.kept)), "do usuário");
        if (c.carried)
            EXPECT_EQ(readAll(path("anexos/ata.pdf")), "ata do usuário");
        const QString said = r.said.join(u' ');
        EXPECT_TRUE(said.contains(QStringLiteral("com o nome %1").arg(QString::fromLatin1(c.kept).section(u'/', 0, 0))))
            << said.toStdString();
        expectSettled(c.name);
    }
}

// Undone, the sub-folder the switch had carried comes back under the next
// free name where the user made another of its name meanwhile: the record
// closes, and nothing waits beside the folder.
TEST_P(RunResolution, CarriedSubFolderWhoseNameWasTakenComesBackBesideIt)
{
    if (GetParam() == Mode::Renames)
        GTEST_SKIP() << "in place nothing leaves the folder";
    ASSERT_TRUE(QDir(folder()).mkpath("anexos"));
    write(path("anexos/ata.pdf"), "ata do usuário");
    {
        RunFileSet set;
        QString stagedA;
        stoppedAfterMarking(set, false, &stagedA);
        ASSERT_TRUE(QDir().rename(path("anexos"), stagingFolder() + "/anexos"));
        QFile::remove(stagedA);
    }
    ASSERT_TRUE(QDir(folder()).mkdir("anexos"));
    write(path("anexos/meu.txt"), "do usuário");
    const exportrun::Resolutions r = exportrun::resolveUnfinishedRuns(connection(), {folder()});
    EXPECT_TRUE(r.ownFoldersWaiting.isEmpty());
    EXPECT_TRUE(holdsOldSet());
    EXPECT_EQ(readAll(path("anexos/meu.txt")), "do usuário");
    EXPECT_EQ(readAll(path("anexos_2/ata.pdf")), "ata do usuário");
    EXPECT_TRUE(r.said.join(u' ').contains("A pasta anexos voltou para a pasta " + folder() + " com o nome anexos_2"))
        << r.said.join(u' ').toStdString();
    expectSettled("undone");
}

// With renames, the list lost in the middle of the renames (a cleaner): the
// run's own names still tell every rename made, new names included, and
// the undo puts the folder back whole; a user's file saved since over a new
// name stays.
TEST_P(RunResolution, LostListMidRenamesPutsTheFolderBackWhole)
{
    if (GetParam() == Mode::Swap)
        GTEST_SKIP() << "no list";
    for (const bool usersSince : {false, true}) {
        SCOPED_TRACE(usersSince ? "a user's file over a new name" : "as the stop left it");
        fresh();
        {
            RunFileSet set;
            for (const char* name : {"N1.txt", "N2.txt"})
                write(set.stagedPath(path(name)), QByteArray("novo ") + name);
            stopSwitchAt(104);   // N1, N2 and A renamed, B not
            stoppedAfterMarking(set, true);
            RunFileSet::setPublishHook(nullptr);
        }
        ASSERT_EQ(readAll(path("N1.txt")), "novo N1.txt");
        for (const QString& n : QDir(folder()).entryList({".volda-publica-*"}, QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::remove(QDir(folder()).filePath(n)));
        if (usersSince) {
            write(path("N1.txt.salvo"), "do usuário");
            ASSERT_TRUE(QFile::remove(path("N1.txt")));
            ASSERT_TRUE(QFile::rename(path("N1.txt.salvo"), path("N1.txt")));
        }
        const exportrun::Resolutions r = exportrun::resolveUnfinishedRuns(connection(), {folder()});
        ASSERT_EQ(r.said.size(), 1);
        EXPECT_TRUE(r.said.first().contains("mantém os arquivos anteriores")) << r.said.first().toStdString();
        EXPECT_TRUE(holdsOldSet());
        EXPECT_FALSE(QFileInfo::exists(path("N2.txt")));
        EXPECT_EQ(QFileInfo::exists(path("N1.txt")), usersSince);
        if (usersSince) {
            EXPECT_EQ(readAll(path("N1.txt")), "do usuário");
        }
        QFile::remove(path("N1.txt"));
        expectSettled(usersSince ? "user's" : "stop");
    }
}

// With renames, a user's file saved under a name of the set after the
// preparation (an editor saving over the name, or a new file where the
// name had none) is the user's: the completion keeps it beside, under the
// first free name (case not told apart), and says where.
TEST_P(RunResolution, UsersFileSavedUnderASetNameIsKeptBeside)
{
    write(path("a_2.TXT"), "outro do usuário");
    {
        RunFileSet set;
        write(set.stagedPath(path("N.txt")), "novo N.txt");
        stoppedAfterMarking(set);
    }
    write(path("A.txt.salvo"), "A do usuário");
    ASSERT_TRUE(QFile::remove(path("A.txt")));
    ASSERT_TRUE(QFile::rename(path("A.txt.salvo"), path("A.txt")));
    write(path("N.txt"), "N do usuário");
    const exportrun::Resolutions r = exportrun::resolveUnfinishedRuns(connection(), {folder()});
    EXPECT_TRUE(holdsNewSet());
    EXPECT_EQ(readAll(path("N.txt")), "novo N.txt");
    EXPECT_EQ(readAll(path("A_3.txt")), "A do usuário");
    EXPECT_EQ(readAll(path("N_2.txt")), "N do usuário");
    EXPECT_EQ(readAll(path("a_2.TXT")), "outro do usuário");
    ASSERT_FALSE(r.said.isEmpty());
    EXPECT_TRUE(r.said.first().contains("A_3.txt")) << r.said.first().toStdString();
    EXPECT_TRUE(r.said.first().contains("N_2.txt")) << r.said.first().toStdString();
    for (const char* name : {"N.txt", "A_3.txt", "N_2.txt", "a_2.TXT"})
        QFile::remove(path(name));
    expectSettled("completed");
}

// With renames, an undo into a folder held by its attributes cannot remove
// the run's staged files: the record stays, and the next run, once the
// protection is gone, finishes the undo.
TEST_P(RunResolution, UndoIntoAHeldFolderKeepsTheRecord)
{
    if (GetParam() == Mode::Swap)
        GTEST_SKIP() << "the swap's case is UsersSubFolderNeverEndsOutsideTheFolder";
    {
        RunFileSet set;
        QString stagedA;
        stoppedAfterMarking(set, false, &stagedA);
        QFile::remove(stagedA);   // so it can only be undone
    }
    if (!test::setImmutable(folder(), true))
        GTEST_SKIP() << "this filesystem or user cannot make a folder immutable";
    const exportrun::Resolutions r = exportrun::resolveUnfinishedRuns(connection(), {folder()});
    test::setImmutable(folder(), false);
    ASSERT_EQ(r.said.size(), 1);
    EXPECT_TRUE(r.said.first().contains("não puderam voltar")) << r.said.first().toStdString();
    EXPECT_EQ(pendingRuns(), 1u);
    EXPECT_EQ(r.ownFoldersWaiting.size(), 1);
    exportrun::resolveUnfinishedRuns(connection(), {folder()});
    EXPECT_TRUE(holdsOldSet());
    expectSettled("after the protection went");
}


// A copy of the whole tree between the stop and the resolution is no change
// at all: the sets are known by their bytes, so the run is completed as
// it would have been, and no file of its sets comes back as a user's.
TEST_P(RunResolution, TreeCopiedBetweenTheStopAndTheResolutionIsNoChange)
{
    for (const bool switched : {false, true}) {
        SCOPED_TRACE(switched ? "after the switch" : "before the switch");
        fresh();
        {
            RunFileSet set;
            stoppedAfterMarking(set, switched);
        }
        copyInPlace(parent.path());
        const exportrun::Resolutions r = exportrun::resolveUnfinishedRuns(connection(), {folder()});
        const QString said = r.said.join(u' ');
        EXPECT_TRUE(r.refused.isEmpty()) << r.refused.join(u' ').toStdString();
        EXPECT_TRUE(said.contains("concluída agora")) << said.toStdString();
        EXPECT_FALSE(said.contains("desfeita") || said.contains("_2")) << said.toStdString();
        EXPECT_TRUE(holdsNewSet());
        EXPECT_EQ(readAll(path("notas.txt")), "versão 1");
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 3) << QDir(folder()).entryList().join(u' ').toStdString();
        expectSettled("copied");
    }
}

// Where the filesystem keeps no birth time, a removed folder's inode
// number given to a new folder proves nothing: the staged folder removed by
// a cleaner leaves the run undone (its set is not whole anywhere), whatever
// folder takes the number; the court folder removed and a folder made on
// its number leaves the run waiting.
TEST_P(RunResolution, ReusedInodeWithoutBirthTimeProvesNothing)
{
    exportrun::staging::setBirthTimeRead(false);
    struct Restore {
        ~Restore() { exportrun::staging::setBirthTimeRead(true); }
    } restore;
    expectReusedInodesProveNothing();
}

// The same on a filesystem that really keeps no birth time (ext2 with small
// inodes), where this machine lets a test mount one.
TEST_P(RunResolution, ReusedInodeOnAFilesystemWithoutBirthTime)
{
    QTemporaryDir images;
    const QString image = images.filePath(QStringLiteral("sem-nascimento.img"));
    const auto run = [](const QString& program, const QStringList& args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    if (!run(QStringLiteral("truncate"), {QStringLiteral("-s"), QStringLiteral("16M"), image})
        || !run(QStringLiteral("mkfs.ext2"), {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-I"),
                                              QStringLiteral("128"), image})
        || !run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, parent.path()}))
        GTEST_SKIP() << "this machine does not let a test mount a filesystem image";
    struct Unmount {
        QString at;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), at}); }
    } unmount{parent.path()};
    fresh();
    ASSERT_EQ(exportrun::staging::idOf(folder()).bornNs, 0) << "this filesystem keeps birth times after all";
    expectReusedInodesProveNothing();
    QDir(parent.path()).removeRecursively();
}

// A file of the published set edited after the stop: neither set is whole
// there, so nothing is decided; the record and marks wait.
TEST_P(RunResolution, EditedSetFileIsCannotTell)
{
    {
        RunFileSet set;
        stoppedAfterMarking(set, true);
    }
    write(path("A.txt"), "editado pelo usuário");
    const exportrun::Resolutions r = exportrun::resolveUnfinishedRuns(connection(), {});
    ASSERT_EQ(r.refused.size(), 1) << r.said.join(u' ').toStdString();
    EXPECT_TRUE(r.refused.first().contains("continua registrada")) << r.refused.first().toStdString();
    EXPECT_TRUE(r.refused.first().contains(folder())) << r.refused.first().toStdString();
    EXPECT_EQ(markedRows(), 2);
    EXPECT_EQ(pendingRuns(), 1u);
    EXPECT_EQ(readAll(path("A.txt")), "editado pelo usuário");
}

// The old folder a swap left gives back a file of the user's that the
// court folder holds again under its name only when it is that file or a
// copy of its bytes; another file of that name goes back beside it.
TEST_P(RunResolution, OldFoldersOtherFileUnderATakenNameGoesBackBeside)
{
    if (GetParam() == Mode::Renames)
        GTEST_SKIP() << "no old folder in place";
    {
        RunFileSet set;
        stoppedAfterMarking(set);
    }
    const QString staged = stagingFolder();
    ASSERT_EQ(::renameat2(AT_FDCWD, QFile::encodeName(staged).constData(), AT_FDCWD,
                          QFile::encodeName(folder()).constData(), RENAME_EXCHANGE),
              0);
    // The old folder keeps "versão 1"; the court folder's note is saved anew.
    ASSERT_TRUE(QFile::remove(path("notas.txt")));
    write(path("notas.txt"), "versão 2");
    write(staged + "/fotos.txt", "só na pasta antiga");
    write(path("fotos.txt"), "só na pasta antiga");
    const exportrun::Resolutions r = exportrun::resolveUnfinishedRuns(connection(), {folder()});
    EXPECT_TRUE(holdsNewSet());
    EXPECT_EQ(readAll(path("notas.txt")), "versão 2");
    EXPECT_EQ(readAll(path("notas_2.txt")), "versão 1");
    EXPECT_FALSE(QFileInfo::exists(path("fotos_2.txt")));   // the same bytes: nothing lost
    EXPECT_TRUE(r.said.join(u' ').contains("notas_2.txt")) << r.said.join(u' ').toStdString();
    QFile::remove(path("notas_2.txt"));
    QFile::remove(path("fotos.txt"));
    expectSettled("given back");
}

// A database moved to another path names its new runs apart from those it
// recorded before the move; what its own record names is its own, whatever
// the name: resolved and tidied as any run of it, with nothing left behind.
TEST_P(RunResolution, RunsRecordedBeforeTheDatabaseMovedAreItsOwn)
{
    const QString before = QStringLiteral("antes");
    ASSERT_NE(RunRecord::databaseTag(connection()), before);
    for (const int stop : {0, 1, 2}) {
        SCOPED_TRACE(stop == 0 ? "writing" : stop == 1 ? "staged" : "switched");
        fresh();
        {
            RunFileSet set;
            set.setDatabase(before);
            if (stop == 0) {
                RunRecord::open(connection(), set.id(), QStringLiteral("ana"), {folder()});
                write(set.stagedPath(path("A.txt")), "novo A.txt");
                set.leaveForNextRun();
            } else {
                stoppedAfterMarking(set, stop == 2);
            }
        }
        const exportrun::Resolutions r = exportrun::resolveUnfinishedRuns(connection(), {folder()});
        EXPECT_TRUE(r.refused.isEmpty()) << r.refused.join(u' ').toStdString();
        EXPECT_TRUE(stop == 0 ? holdsOldSet() : holdsNewSet());
        EXPECT_EQ(readAll(path("notas.txt")), "versão 1");
        expectSettled("resolved at the new path");
    }
}

// A folder whose name is not UTF-8 is named in the sentence as the user
// sees it (each such byte as its cp1252 character), never as the escape
// the program holds it by.
TEST_P(RunResolution, FolderNameNotUtf8IsSaidAsItsCharacters)
{
    const QByteArray bytes = fs::nativeName(parent.path()) + "/PASTA\xC7";
    ASSERT_EQ(::mkdir(bytes.constData(), 0755), 0);
    const QString odd = fs::fromNativeName(bytes);
    {
        RunFileSet set;
        RunRecord::open(connection(), set.id(), QStringLiteral("ana"), {odd});
        QFile staged;
        ASSERT_TRUE(fs::openByName(staged, set.stagedPath(odd + QStringLiteral("/A.txt")), QIODevice::WriteOnly));
        staged.write("novo A.txt");
        staged.close();
        set.leaveForNextRun();
    }
    const exportrun::Resolutions r = exportrun::resolveUnfinishedRuns(connection(), {});
    ASSERT_EQ(r.said.size(), 1);
    EXPECT_TRUE(r.said.first().contains(fs::shownName(odd))) << r.said.first().toStdString();
    EXPECT_FALSE(r.said.first().contains(QChar(0xDCC7)));
    EXPECT_EQ(fs::namesOnDisk(odd), QStringList());
    ASSERT_EQ(::rmdir(bytes.constData()), 0);
}
