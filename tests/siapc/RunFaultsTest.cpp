// A run that stops (full disk, another user's lock) leaves no file of its own
// under a final name that it did not complete, says which files were not
// written and restores what it changed; a log that cannot be saved is told.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <memory>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "export/run/RunFileSet.h"
#include "export/run/RunLock.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/fs/AtomicFileWriter.h"
#include "support/FixtureDatabase.h"
#include "support/RecordingMessageDialogs.h"
#include "support/ProcessWaits.h"
#include "support/TestServer.h"
#include "support/WriteHookGuard.h"
#include "siapc/run/PreviousYearTables.h"
#include "siapc/run/TdmPAD.h"
#include "RecordingRunView.h"
#include "support/HeldRow.h"

using namespace volda;
using namespace volda::siapc;
using volda::siapc::test::RecordingRunView;

namespace {

using volda::test::HeldRow;
using volda::test::HookGuard;

class RunFaults : public ::testing::Test {
public:
    static void SetUpTestSuite() { s_db = std::make_unique<volda::test::FixtureDatabase>(); }
    static void TearDownTestSuite() { s_db.reset(); }

    void SetUp() override
    {
        for (const char* t : {"CADCLI", "TABEMPRESA", "VOLDA_PARAM", "RECORC_DEDUCOES", "CADDECRETO",
                              "DESDIS", "DESALD", "DESFOR", "DESPES"})
            db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        db().exec("insert into CADCLI (EMPRESA, MEXER, CLNT1) values (1, '2024', 'MUNICIPIO')");
        db().exec("insert into TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP, TRAVA) values "
                  "(1, 'PREFEITURA', '12.345.678/0001-90', 1, 1, '2024-02-29')");
        db().exec(QStringLiteral("insert into VOLDA_PARAM (TIPO, PATH_ARQUIVO_EXEC_UG, PATH_ARQUIVO_MGS_UG)"
                                 " values ('C', '%1', '%2/')")
                      .arg(out.filePath(QStringLiteral("pad")), out.filePath(QStringLiteral("mgs"))));
        // The run's own attachment waits one second at most for a lock.
        db::ConnectionParams p = db().params();
        p.lockTimeoutSeconds = 1;
        conn = db::Connection::open(p);
        ctx = std::make_unique<RunContext>(*conn, dialogs, view, &previous);
        ctx->params.month = 3;
        ctx->params.periodStart = QDate(2024, 3, 1);
        ctx->params.periodEnd = QDate(2024, 3, 31);
        ctx->params.entityCode = QStringLiteral("1");
        ctx->params.errorLogFolder = out.path();
        const RunSettings s = TdmPAD::loadSettings(*conn);
        ctx->params.outputFolder = s.pathExecUg;
        ctx->params.mgsFolder = s.pathMgsUg;
    }

    static volda::test::FixtureDatabase& db() { return *s_db; }
    void tick(PadItem item) { ctx->params.pad[int(item)] = true; }
    // FUNCAO, CTA_DISP and CTA_OPER, and CREDOR of the MGS pass.
    void tickThreeFilesAndCredor()
    {
        tick(PadItem::FUNCAO);
        tick(PadItem::CTA_DISP);
        tick(PadItem::CTA_OPER);
        ctx->params.mgs[int(MgsItem::CREDOR)] = true;
    }
    // A complete file of an earlier run in the run's folder.
    void earlierFile(const char* name)
    {
        QDir().mkpath(runFolder());
        QFile old(runFolder() + u'/' + QLatin1String(name));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier run");
    }
    bool validate()
    {
        prep.reset();
        if (TdmPAD::ValidaGerarPADPor(*ctx))
            prep = TdmPAD::TEM_ERRO(*ctx);
        return prep.has_value();
    }
    QString runFolder() const { return out.filePath(QStringLiteral("pad/2024_MES_03/UG_1")); }
    QStringList filesIn(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    FileStatus stateOf(const QString& name) const
    {
        for (const auto& r : view.rows)
            if (r.name == name)
                return r.state;
        ADD_FAILURE() << "no row " << name.toStdString();
        return FileStatus::Writing;
    }

    static inline std::unique_ptr<volda::test::FixtureDatabase> s_db;
    QTemporaryDir out;
    std::unique_ptr<db::Connection> conn;
    volda::test::RecordingMessageDialogs dialogs;
    RecordingRunView view;
    PreviousYearTables previous;
    std::unique_ptr<RunContext> ctx;
    std::optional<Preparation> prep;   // what the checks returned
};

// The same runs with every attachment through the test server, as two
// accountants at two machines.
class RunFaultsOnServer : public RunFaults {
public:
    static void SetUpTestSuite()
    {
        QString whyNot;
        const auto server = volda::test::testServer(&whyNot);
        if (!server) {
            s_whyNot = whyNot;
            return;
        }
        volda::test::FixtureDatabase::Options options;
        options.server = server->address;
        options.password = server->password;
        s_db = std::make_unique<volda::test::FixtureDatabase>(options);
        s_password = server->password;
    }
    void SetUp() override
    {
        if (!s_db)
            GTEST_SKIP() << s_whyNot.toStdString();
        RunFaults::SetUp();
    }
    // A complete file of an earlier run in the run's folder.
    void previousSet()
    {
        QDir().mkpath(runFolder());
        QFile old(runFolder() + QStringLiteral("/CTA_OPER.txt"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier run");
    }
    void expectPreviousSet()
    {
        EXPECT_TRUE(filesIn(runFolder()).filter(QStringLiteral(".volda-run-")).isEmpty());
        QFile earlier(runFolder() + QStringLiteral("/CTA_OPER.txt"));
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), "earlier run");
    }

    // The program's headless CTA_OPER run of March, started with the Kolv.ini
    // of `kolvFolder`: back once its run has taken the folder's lock and
    // waits for a row another user holds.
    void startRunThatWaits(QProcess& program, const QString& kolvFolder)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
        env.insert(QStringLiteral("ISC_PASSWORD"), s_password);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(VOLDA_BINARY), {"--siapc", "--mes", "3", "--entidade", "1", "--arquivos",
                                                     "CTA_OPER", "--pasta-kolv", kolvFolder});
        ASSERT_TRUE(program.waitForStarted());
        const QString lockFile = runFolder() + u'/' + exportrun::RunLock::lockFileName();
        auto monitor = db::Connection::open(db().params());
        const bool waits = volda::test::waitUntil(
            [&] {
                return program.state() != QProcess::Running
                    || (QFile::exists(lockFile)
                        && volda::test::waitsOnLock(*monitor, program.processId(), QStringLiteral("update TABEMPRESA")));
            },
            20000);
        ASSERT_EQ(program.state(), QProcess::Running) << program.readAll().toStdString();
        ASSERT_TRUE(waits);
    }

    static inline QString s_whyNot;
    static inline QString s_password;
};

} // namespace

TEST_F(RunFaults, FullDiskStopsTheRunWithoutACutFileAndListsWhatWasNotWritten)
{
    tickThreeFilesAndCredor();
    ASSERT_TRUE(validate());
    // A complete file of an earlier run under the name that fails now.
    earlierFile("CTA_DISP.txt");
    HookGuard full([](const QString& path, qint64) {
        return path.contains(QStringLiteral("CTA_DISP.txt")) ? ENOSPC : 0;
    });

    EXPECT_EQ(TdmPAD::GERA_PAD(*ctx, *prep), RunOutcome::Failed);

    // A stopped run publishes nothing: the folder keeps the earlier run's
    // file, with neither a cut file nor a temporary, and FUNCAO, written
    // whole, is not published alone beside it.
    EXPECT_EQ(QDir(runFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"CTA_DISP.txt"}));
    QFile earlier(runFolder() + QStringLiteral("/CTA_DISP.txt"));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "earlier run");
    EXPECT_TRUE(filesIn(ctx->prep.CaminhoTXTMGS).isEmpty());
    EXPECT_EQ(view.rowNames(), QStringList({"FUNCAO.TXT", "CTA_DISP.txt", "CTA_OPER.txt", "CREDOR.TXT"}));
    EXPECT_EQ(stateOf("FUNCAO.TXT"), FileStatus::NotWritten);
    EXPECT_EQ(stateOf("CTA_DISP.txt"), FileStatus::NotWritten);
    EXPECT_EQ(stateOf("CTA_OPER.txt"), FileStatus::NotWritten);
    EXPECT_EQ(stateOf("CREDOR.TXT"), FileStatus::NotWritten);
    ASSERT_FALSE(dialogs.shown().empty());
    const auto& last = dialogs.shown().back();
    EXPECT_EQ(last.type, ui::DialogType::Error);
    EXPECT_TRUE(last.text.contains(QStringLiteral("CTA_DISP.txt (disco cheio)"))) << last.text.toStdString();
    EXPECT_TRUE(last.text.contains(QStringLiteral("a pasta mantém os arquivos da geração anterior")));
    EXPECT_FALSE(last.text.contains(QStringLiteral("Unknown error")));
}

// A switch that fails half-way (a name taken between the checks and the
// renames) is undone in both folders: the message that nothing was replaced
// is true, and no list of renames is left in a court folder.
TEST_F(RunFaults, PublishThatFailsHalfWayPutsTheEarlierFilesBack)
{
    tickThreeFilesAndCredor();
    ASSERT_TRUE(validate());
    for (const char* name : {"CTA_DISP.txt", "CTA_OPER.txt"})
        earlierFile(name);
    exportrun::RunFileSet::setExchangeRefused(true);
    static QString s_obstacle;
    s_obstacle = runFolder() + QStringLiteral("/CTA_OPER.txt");
    exportrun::RunFileSet::setPublishHook([](int step) {
        if (step == 101) {
            QFile::remove(s_obstacle);
            QDir().mkpath(s_obstacle + QStringLiteral("/dentro"));
        }
    });
    const RunOutcome outcome = TdmPAD::GERA_PAD(*ctx, *prep);
    exportrun::RunFileSet::setPublishHook(nullptr);
    exportrun::RunFileSet::setExchangeRefused(false);

    EXPECT_EQ(outcome, RunOutcome::Failed);
    EXPECT_EQ(filesIn(runFolder()), QStringList({"CTA_DISP.txt"}));
    QFile earlier(runFolder() + QStringLiteral("/CTA_DISP.txt"));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "earlier run");
    EXPECT_TRUE(filesIn(ctx->prep.CaminhoTXTMGS).isEmpty());
    for (const char* name : {"FUNCAO.TXT", "CTA_DISP.txt", "CTA_OPER.txt", "CREDOR.TXT"})
        EXPECT_EQ(stateOf(QLatin1String(name)), FileStatus::NotWritten) << name;
    ASSERT_FALSE(dialogs.shown().empty());
    const QString text = dialogs.shown().back().text;
    EXPECT_TRUE(text.contains(QStringLiteral("CTA_OPER.txt"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("nenhum arquivo foi substituído"))) << text.toStdString();
}

TEST_F(RunFaults, AnotherUsersLockStopsTheRunAndLeavesTheLockDatesAsTheyWere)
{
    // The code fill is needed, and another user has the entity's row open.
    db().exec("update TABEMPRESA set CODAUDESP = null");
    HeldRow holding(db().params(), "update TABEMPRESA set NOME = 'EDITANDO' where EMPRESA = 1");

    tick(PadItem::CTA_OPER);
    ASSERT_TRUE(validate());
    EXPECT_EQ(TdmPAD::GERA_PAD(*ctx, *prep), RunOutcome::Failed);
    holding.release();

    ASSERT_FALSE(dialogs.shown().empty());
    const auto& last = dialogs.shown().back();
    EXPECT_TRUE(last.text.startsWith(QStringLiteral("Outro usuário está com os mesmos registros em uso")))
        << last.text.toStdString();
    // The technical text is in the details log, not in the sentence.
    EXPECT_FALSE(last.text.contains(QStringLiteral("update TABEMPRESA")));
    QFile details(out.filePath(QStringLiteral("VOLDA_DETALHES_ERROS.log")));
    ASSERT_TRUE(details.open(QIODevice::ReadOnly));
    const QByteArray technical = details.readAll();
    EXPECT_TRUE(technical.contains("Códigos Firebird: 335544")) << technical.toStdString();
    EXPECT_TRUE(technical.contains("TABEMPRESA"));
    EXPECT_EQ(stateOf("CTA_OPER.txt"), FileStatus::NotWritten);
    EXPECT_TRUE(filesIn(runFolder()).isEmpty());

    db::Transaction tr(*conn, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, "select TRAVA, CODAUDESP from TABEMPRESA where EMPRESA = 1");
    st.open();
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.value(0).toDate(), QDate(2024, 2, 29));
    EXPECT_TRUE(st.isNull(1));
}

TEST_F(RunFaults, AnErrorLogThatCannotBeSavedIsReported)
{
    // A decree with an invalid origin puts a row into the error log.
    db().exec("insert into CADDECRETO (DECRETO, DECRETONUM, DTLAN) values (1, '77', '2024-02-01')");
    db().exec("insert into DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, DOTAC, CREDITO, EXTRA)"
              " values (10, 1, '02', '01', 0, 'EX', 'N')");
    db().exec("insert into DESALD (FICHA, DECRETO, IE, VALOR, ORIGEM) values (10, 1, 1, 10, 'EX')");
    // The allocation's unit registered: the balance, and so the decree
    // file, leave out an allocation without one.
    db().exec("update or insert into TABORGAO (PODER, ORGAO, NOME) values (1, '02', 'GABINETE') matching (PODER, ORGAO)");
    db().exec("update or insert into TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE) values (1, '02', '01', 'GABINETE',"
              " '01') matching (PODER, ORGAO, UNIDADE)");
    tick(PadItem::DECRETO);
    ASSERT_TRUE(validate());
    HookGuard full([](const QString& path, qint64) {
        return path.endsWith(QStringLiteral("LOG_ERROS_VOLDA.XML")) ? ENOSPC : 0;
    });
    EXPECT_EQ(TdmPAD::GERA_PAD(*ctx, *prep), RunOutcome::ErrorsLogged);
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("LOG_ERROS_VOLDA.XML"))));
    ASSERT_FALSE(dialogs.shown().empty());
    const auto& last = dialogs.shown().back();
    EXPECT_EQ(last.type, ui::DialogType::Warning);
    EXPECT_TRUE(last.text.startsWith(QStringLiteral("O log de erros não pôde ser gravado")));
    EXPECT_TRUE(last.text.contains(QStringLiteral("disco cheio")));
    EXPECT_TRUE(view.memo.last().startsWith(QStringLiteral("O log de erros não pôde ser gravado")));
}

// Another user holds the entity's row through the server while the run
// fills its codes: the run gives up after its bounded wait with a
// Portuguese sentence, and the folder keeps the earlier run's file.
TEST_F(RunFaultsOnServer, HeldRowStopsTheRunAfterABoundedWaitAndPublishesNothing)
{
    db().exec("update TABEMPRESA set CODAUDESP = null");
    previousSet();
    HeldRow holding(db().params(), "update TABEMPRESA set NOME = 'EDITANDO' where EMPRESA = 1");

    tick(PadItem::CTA_OPER);
    ASSERT_TRUE(validate());
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(TdmPAD::GERA_PAD(*ctx, *prep), RunOutcome::Failed);
    EXPECT_LT(clock.elapsed(), 8000);
    holding.release();

    ASSERT_FALSE(dialogs.shown().empty());
    const auto& last = dialogs.shown().back();
    EXPECT_TRUE(last.text.startsWith(QStringLiteral("Outro usuário está com os mesmos registros em uso")))
        << last.text.toStdString();
    EXPECT_TRUE(last.text.contains(QStringLiteral("a pasta mantém os arquivos da geração anterior")));
    EXPECT_EQ(stateOf("CTA_OPER.txt"), FileStatus::NotWritten);
    expectPreviousSet();

    // The row released, the next run replaces the file.
    dialogs.clear();
    ASSERT_TRUE(validate());
    EXPECT_NE(TdmPAD::GERA_PAD(*ctx, *prep), RunOutcome::Failed);
    QFile replaced(runFolder() + QStringLiteral("/CTA_OPER.txt"));
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    EXPECT_NE(replaced.readAll(), "earlier run");
}

// A second run into the folder another attachment runs into: refused,
// naming who runs, and the earlier file stays.
TEST_F(RunFaultsOnServer, SecondRunIsRefusedWhileAnotherAttachmentRuns)
{
    previousSet();
    auto other = db::Connection::open(db().params());
    QString refusal;
    auto running = exportrun::RunLock::acquire(*other, {runFolder()}, QStringLiteral("ana"), &refusal);
    ASSERT_TRUE(running) << refusal.toStdString();

    tick(PadItem::CTA_OPER);
    ASSERT_TRUE(validate());
    EXPECT_EQ(TdmPAD::GERA_PAD(*ctx, *prep), RunOutcome::Refused);
    ASSERT_FALSE(dialogs.shown().empty());
    const auto& last = dialogs.shown().back();
    EXPECT_TRUE(last.text.startsWith(QStringLiteral("Outra geração está em andamento"))) << last.text.toStdString();
    EXPECT_TRUE(last.text.contains(QStringLiteral("ana"))) << last.text.toStdString();
    expectPreviousSet();
}

// The program killed mid-run, another user holding the row its code fill
// waits for: the folder keeps the earlier run's file, and the killed
// program's locks die with it, so the next run goes through.
TEST_F(RunFaultsOnServer, KilledProgramLeavesThePreviousSetWhole)
{
    db().exec("update TABEMPRESA set CODAUDESP = null");
    previousSet();
    QTemporaryDir programa;
    db().writeKolvIni(programa.path());
    HeldRow holding(db().params(), "update TABEMPRESA set NOME = 'EDITANDO' where EMPRESA = 1");

    QProcess program;
    ASSERT_NO_FATAL_FAILURE(startRunThatWaits(program, programa.path()));
    ::kill(pid_t(program.processId()), SIGKILL);
    ASSERT_TRUE(program.waitForFinished(10000));
    holding.release();
    expectPreviousSet();

    tick(PadItem::CTA_OPER);
    ASSERT_TRUE(validate());
    EXPECT_NE(TdmPAD::GERA_PAD(*ctx, *prep), RunOutcome::Refused);
    QFile replaced(runFolder() + QStringLiteral("/CTA_OPER.txt"));
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    EXPECT_NE(replaced.readAll(), "earlier run");
}

// A termination signal mid-run stops the run as a cancel does: the database
// is left cleanly, the folder keeps the earlier run's file, and the program
// says so in Portuguese and exits with the cancelled code, not as a crash
// nor as a database failure.
TEST_F(RunFaultsOnServer, TerminationSignalStopsTheRunAsACancel)
{
    struct Case {
        int signal;
        const char* name;
    } const cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    QTemporaryDir programa;
    db().writeKolvIni(programa.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The code fill the cancelled run committed is undone.
        db().exec("update TABEMPRESA set CODAUDESP = null");
        previousSet();
        // Another user holds the row the run's code fill waits for: the
        // signal comes while the run is under way.
        HeldRow holding(db().params(), "update TABEMPRESA set NOME = 'EDITANDO' where EMPRESA = 1");
        QProcess program;
        ASSERT_NO_FATAL_FAILURE(startRunThatWaits(program, programa.path()));
        ::kill(pid_t(program.processId()), c.signal);
        // Released only once the program has taken the signal.
        ASSERT_TRUE(volda::test::waitUntil([&] { return volda::test::signalTaken(program.processId(), c.signal); }, 10000));
        // The row released, the run goes on to its next cancel check.
        holding.release();
        ASSERT_TRUE(program.waitForFinished(20000));
        const QString output = QString::fromUtf8(program.readAll());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(program.exitCode(), 4) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("Geração interrompida por um sinal do sistema (%1): a pasta "
                                                   "mantém os arquivos da geração anterior.")
                                        .arg(QString::fromLatin1(c.name))))
            << output.toStdString();
        EXPECT_FALSE(output.contains(QStringLiteral("servidor"), Qt::CaseInsensitive)) << output.toStdString();
        expectPreviousSet();
        EXPECT_FALSE(QFile::exists(runFolder() + u'/' + exportrun::RunLock::lockFileName()));
    }
}

// The window on a termination signal closes as when the user closes it:
// the program detaches and exits with the cancelled code, naming the signal,
// and the engine is not shut down under it.
TEST_F(RunFaultsOnServer, TerminationSignalClosesTheWindow)
{
    QTemporaryDir programa;
    db().writeKolvIni(programa.path());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    env.insert(QStringLiteral("ISC_PASSWORD"), s_password);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(VOLDA_BINARY), {"--pasta-kolv", programa.path()});
    ASSERT_TRUE(program.waitForStarted());
    // Attached, its start-up checks passed and the window shown.
    auto attachments = [&] {
        auto conn = db::Connection::open(db().params());
        db::Transaction tr(*conn, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$REMOTE_PID = %1")
                                 .arg(program.processId()));
        st.open();
        return st.next() ? st.int64(0) : 0;
    };
    // The window's event loop waits in poll; before it the start-up checks
    // wait on the server's answers.
    ASSERT_TRUE(volda::test::waitUntil(
        [&] {
            return program.state() != QProcess::Running
                || (attachments() > 0 && volda::test::waitsInPoll(program.processId()));
        },
        20000));
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAll().toStdString();
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(15000));
    const QString output = QString::fromUtf8(program.readAll());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(program.exitCode(), 4) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Programa encerrado por um sinal do sistema (SIGTERM)."))) << output.toStdString();
    EXPECT_EQ(attachments(), 0);
}
