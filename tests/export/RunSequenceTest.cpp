// The sequence every court-file run goes through: how each way a run can
// end leaves the folder, the marks, the list and the message.
#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "export/run/RunErrors.h"
#include "export/run/RunFileSet.h"
#include "export/run/RunLock.h"
#include "export/run/RunRecord.h"
#include "export/run/RunSequence.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/fs/AtomicFileWriter.h"
#include "platform/process/SinaisTermino.h"
#include "support/FixtureDatabase.h"
#include "support/RecordingMessageDialogs.h"
#include "support/RecordingRunView.h"

using namespace volda;
using exportrun::RunOutcome;

namespace {

// A run of one file, A.TXT, and one mark (the entity's name), that fails,
// refuses or goes through where the case says.
class OneFileRun final : public exportrun::RunPolicy {
public:
    OneFileRun(db::Connection& connection, exportrun::RunFileSet& files, QString folder, QString logFolder)
        : m_connection(connection), m_files(files), m_folder(std::move(folder)), m_logFolder(std::move(logFolder))
    {
    }

    std::function<void()> whileWriting;   // throws the case's error
    bool somethingToSend = true;
    std::optional<RunOutcome> refusal;

    void openSnapshot() override { m_transaction = std::make_unique<db::Transaction>(m_connection); }
    bool writeFiles() override
    {
        const QString final = QDir(m_folder).filePath(QStringLiteral("A.TXT"));
        QFile f(m_files.stagedPath(final));
        if (!f.open(QIODevice::WriteOnly) || f.write("novo\r\n") != 6)
            throw std::runtime_error("staged file");
        f.close();
        m_files.setRow(final, 0);
        if (whileWriting)
            whileWriting();
        return somethingToSend;
    }
    std::optional<RunOutcome> guard() override { return refusal; }
    db::Transaction* marking() override { return m_transaction.get(); }
    void mark(exportrun::RunRecord&) override
    {
        db::Statement st(*m_transaction, QStringLiteral("update TABEMPRESA set NOME = 'MARCADA' where EMPRESA = 1"));
        st.execute();
    }
    void endSnapshot() noexcept override
    {
        if (m_transaction && m_transaction->isActive()) {
            try {
                m_transaction->rollback();
            } catch (...) {
            }
        }
    }
    void stopped() override { ++stops; }
    QString stopText() const override { return QStringLiteral("Parou."); }
    QString errorLogFolder() const override { return m_logFolder; }
    bool errorsLogged() const override { return false; }
    void listErrors() override {}
    bool exported() const override { return true; }
    void saveErrorLog() override { ++logsSaved; }

    int stops = 0;
    int logsSaved = 0;

private:
    db::Connection& m_connection;
    exportrun::RunFileSet& m_files;
    QString m_folder;
    QString m_logFolder;
    std::unique_ptr<db::Transaction> m_transaction;
};

class RunSequence : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = std::make_unique<test::FixtureDatabase>();
        s_db->exec("insert into VOLDA_PARAM (TIPO) values ('C')");
        s_db->exec("insert into TABEMPRESA (EMPRESA, NOME, CGC, TIPO) values (1, 'PREFEITURA', '1', 1)");
    }
    static void TearDownTestSuite() { s_db.reset(); }

    void SetUp() override
    {
        s_db->exec("update TABEMPRESA set NOME = 'PREFEITURA' where EMPRESA = 1");
        QFile old(QDir(folder.path()).filePath(QStringLiteral("A.TXT")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("anterior\r\n");
        old.close();
        view.addStatusRow(QStringLiteral("A.TXT"));
        run = std::make_unique<OneFileRun>(s_db->connection(), files, folder.path(), logs.path());
    }

    RunOutcome go()
    {
        return exportrun::runCourtFiles(
            {s_db->connection(), view, dialogs, files, {folder.path()}, QStringLiteral("usuário TESTE")}, *run);
    }

    QByteArray published() const
    {
        QFile f(QDir(folder.path()).filePath(QStringLiteral("A.TXT")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString mark() const
    {
        db::Transaction tr(s_db->connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select NOME from TABEMPRESA where EMPRESA = 1"));
        st.open();
        return st.next() ? st.text(0) : QString();
    }
    // What the folder holds besides A.TXT: nothing of the run's stays.
    QStringList leftovers() const
    {
        QStringList names = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral("A.TXT"));
        return names;
    }

    static inline std::unique_ptr<test::FixtureDatabase> s_db;
    QTemporaryDir folder;
    QTemporaryDir logs;
    exportrun::RunFileSet files;
    test::RecordingRunView view;
    test::RecordingMessageDialogs dialogs;
    std::unique_ptr<OneFileRun> run;
};

struct EndCase {
    const char* name;
    std::function<void(OneFileRun&)> arrange;
    RunOutcome outcome;
    ui::DialogType type;
    QString message;   // the start of the last message
    bool stopped;      // the policy was told of a stop
};

const EndCase kEndCases[] = {
    {"database_error", [](OneFileRun& r) { r.whileWriting = [] { throw db::DbError(QStringLiteral("lock conflict"), {335544345}); }; },
     RunOutcome::Failed, ui::DialogType::Error, QString(), true},
    {"file_error",
     [](OneFileRun& r) { r.whileWriting = [] { throw exportrun::RunFileError(QStringLiteral("Disco cheio.")); }; },
     RunOutcome::Failed, ui::DialogType::Error, QStringLiteral("Disco cheio.\r\rParou."), true},
    {"write_error",
     [](OneFileRun& r) {
         r.whileWriting = [] { throw fs::FileWriteError(QStringLiteral("/x/B.TXT"), ENOSPC, QStringLiteral("disco cheio")); };
     },
     RunOutcome::Failed, ui::DialogType::Error, QString(), true},
    {"refusal",
     [](OneFileRun& r) { r.whileWriting = [] { throw exportrun::RunError(QStringLiteral("Outra entidade."), true); }; },
     RunOutcome::Refused, ui::DialogType::Error, QStringLiteral("Outra entidade.\r\rParou."), true},
    {"run_error",
     [](OneFileRun& r) { r.whileWriting = [] { throw exportrun::RunError(QStringLiteral("Sem arquivo.")); }; },
     RunOutcome::Failed, ui::DialogType::Error, QStringLiteral("Sem arquivo.\r\rParou."), true},
    {"cancelled_by_a_writer", [](OneFileRun& r) { r.whileWriting = [] { throw exportrun::RunCancelled(); }; },
     RunOutcome::Cancelled, ui::DialogType::Information,
     QStringLiteral("Operação Cancelada pelo Usuário!") + exportrun::previousSetKeptText(), false},
    {"nothing_to_send", [](OneFileRun& r) { r.somethingToSend = false; }, RunOutcome::NothingToExport,
     ui::DialogType::Warning, QStringLiteral("Nenhum Arquivo para Ser Exportado!") + exportrun::previousSetKeptText(),
     false},
    {"guard_refuses", [](OneFileRun& r) { r.refusal = RunOutcome::Refused; }, RunOutcome::Refused,
     ui::DialogType::Information, QString(), false},
};

class RunEnds : public RunSequence, public ::testing::WithParamInterface<EndCase> {};

} // namespace

// A run that does not go to its end publishes nothing and marks nothing,
// whatever stopped it: the folder keeps the previous file, the list says
// the run's file was not written, and the log's file is kept.
TEST_P(RunEnds, PreviousSetStaysAndNothingIsMarked)
{
    const EndCase& c = GetParam();
    c.arrange(*run);
    EXPECT_EQ(go(), c.outcome);
    EXPECT_EQ(published(), "anterior\r\n");
    EXPECT_EQ(mark(), QStringLiteral("PREFEITURA"));
    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_EQ(view.rows.at(0).state, exportrun::FileStatus::NotWritten);
    EXPECT_EQ(run->stops, c.stopped ? 1 : 0);
    EXPECT_EQ(run->logsSaved, 1);
    if (c.message.isNull())
        return;   // the policy's own message, or a translated sentence (below)
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().type, c.type);
    EXPECT_TRUE(dialogs.shown().back().text.startsWith(c.message)) << dialogs.shown().back().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(RunSequence, RunEnds, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A termination signal while the run waits on one long query: the query is
// stopped at once, and the run ends as cancelled with the previous set whole.
TEST_F(RunSequence, ASignalStopsALongQueryAndTheRunIsCancelled)
{
    platform::InstalaSinaisTermino();
    platform::EsqueceSinalTermino();
    run->whileWriting = [this] {
        view.cancel = true;   // what the console's view reads of the signal
        ASSERT_EQ(std::raise(SIGTERM), 0);
        db::Transaction tr(s_db->connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select count(*) from RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C,"
                                            " RDB$FIELDS D"));
        st.open();
        st.next();
    };
    const RunOutcome outcome = go();
    platform::EsqueceSinalTermino();
    EXPECT_EQ(outcome, RunOutcome::Cancelled);
    EXPECT_EQ(published(), "anterior\r\n");
    EXPECT_EQ(mark(), QStringLiteral("PREFEITURA"));
    EXPECT_EQ(leftovers(), QStringList());
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_TRUE(dialogs.shown().back().text.startsWith(QStringLiteral("Operação Cancelada pelo Usuário!")));
}

// A database error is a Portuguese sentence and the policy's stop text; its
// codes go to the details log beside the error log, never to the message.
TEST_F(RunSequence, DatabaseErrorIsASentenceWithItsDetailsInTheLog)
{
    run->whileWriting = [] { throw db::DbError(QStringLiteral("lock conflict on no wait transaction"), {335544345}); };
    EXPECT_EQ(go(), RunOutcome::Failed);
    ASSERT_FALSE(dialogs.shown().empty());
    const QString text = dialogs.shown().back().text;
    EXPECT_TRUE(text.contains(QStringLiteral("\r\rParou."))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("335544345"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Detalhes técnicos em "))) << text.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(logs.path()).filePath(QStringLiteral("VOLDA_DETALHES_ERROS.log"))));
}

// What the sequence does not know is not swallowed: the run's files go and
// the log is kept, then the error goes on to the caller.
TEST_F(RunSequence, UnknownErrorGoesOnAfterTheSetIsDropped)
{
    run->whileWriting = [] { throw std::logic_error("bug"); };
    EXPECT_THROW(go(), std::logic_error);
    EXPECT_EQ(published(), "anterior\r\n");
    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_EQ(run->logsSaved, 1);
}

// The run goes through: the file published and the marks committed with
// it. A cancel at the last point before the switch does neither; one before
// the run starts writes nothing.
TEST_F(RunSequence, MarksCommitOnlyWithTheSwitch)
{
    EXPECT_EQ(go(), RunOutcome::Success);
    EXPECT_EQ(published(), "novo\r\n");
    EXPECT_EQ(mark(), QStringLiteral("MARCADA"));
    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_EQ(dialogs.shown().back().text, QStringLiteral("Arquivos Gerados Com Sucesso!"));

    s_db->exec("update TABEMPRESA set NOME = 'PREFEITURA' where EMPRESA = 1");
    int events = 0;
    view.onProcessEvents = [&](test::RecordingRunView& v) { v.cancel = ++events > 1; };
    EXPECT_EQ(go(), RunOutcome::Cancelled);
    EXPECT_EQ(published(), "novo\r\n");
    EXPECT_EQ(mark(), QStringLiteral("PREFEITURA"));
    EXPECT_EQ(leftovers(), QStringList());

    view.onProcessEvents = [](test::RecordingRunView& v) { v.cancel = true; };
    bool wrote = false;
    run->whileWriting = [&] { wrote = true; };
    EXPECT_EQ(go(), RunOutcome::Cancelled);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(dialogs.shown().back().text, QStringLiteral("Operação Cancelada!"));
}

// A user's file saved while the run goes on under a name the court reads
// as the set's: the run publishes, and says where the user's file went.
TEST_F(RunSequence, UsersFileSavedUnderTheSetsNameIsKeptAndSaid)
{
    const QString saved = QDir(folder.path()).filePath(QStringLiteral("a.txt"));
    int events = 0;
    // The second call is the run's last before its switch.
    view.onProcessEvents = [&](test::RecordingRunView&) {
        if (++events == 2)
            fs::AtomicFileWriter::writeWhole(saved, "do usuário");
    };
    EXPECT_EQ(go(), RunOutcome::Success);
    EXPECT_EQ(published(), "novo\r\n");
    QFile kept(QDir(folder.path()).filePath(QStringLiteral("a_2.txt")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "do usuário");
    const QString said = QStringLiteral("O arquivo a.txt voltou para a pasta %1 com o nome a_2.txt").arg(folder.path());
    EXPECT_TRUE(view.memo.join(u' ').contains(said)) << view.memo.join(u' ').toStdString();
    EXPECT_TRUE(dialogs.texts().join(u' ').contains(said)) << dialogs.texts().join(u' ').toStdString();
}

// A second run into a folder a run holds is refused before anything.
TEST_F(RunSequence, SecondRunIntoTheFolderIsRefused)
{
    QString refusal;
    const auto held = exportrun::RunLock::acquire(s_db->connection(), {folder.path()}, QStringLiteral("outro"),
                                                  &refusal);
    ASSERT_TRUE(held) << refusal.toStdString();
    bool wrote = false;
    run->whileWriting = [&] { wrote = true; };
    EXPECT_EQ(go(), RunOutcome::Refused);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(run->logsSaved, 0);
    EXPECT_EQ(published(), "anterior\r\n");
}

// An error before a run's sequence is told as a stop in it, in one wording
// for every kind of run; what is neither a database nor a file error is
// left to the caller, with nothing shown.
TEST(StopBeforeRun, DatabaseAndFileErrorsAreStopsOthersGoOn)
{
    const QString stop = QStringLiteral("\r\rA geração foi interrompida: nenhum arquivo foi substituído, a pasta "
                                        "mantém os arquivos da geração anterior.");
    struct Case {
        const char* name;
        std::exception_ptr error;
        std::optional<RunOutcome> outcome;
        QString text;   // the whole message; null: its start is a sentence, the details in the log
    };
    const Case cases[] = {
        {"database", std::make_exception_ptr(db::DbError(QStringLiteral("lock conflict"), {335544345})),
         RunOutcome::Failed, QString()},
        {"file", std::make_exception_ptr(exportrun::RunFileError(QStringLiteral("Disco cheio."))), RunOutcome::Failed,
         QStringLiteral("Disco cheio.") + stop},
        {"refusal", std::make_exception_ptr(exportrun::RunError(QStringLiteral("Outra entidade."), true)),
         RunOutcome::Refused, QStringLiteral("Outra entidade.") + stop},
        {"other", std::make_exception_ptr(std::logic_error("bug")), std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir logs;
        test::RecordingMessageDialogs dialogs;
        EXPECT_EQ(exportrun::reportStopBeforeRun(dialogs, logs.path(), c.error), c.outcome);
        if (!c.outcome) {
            EXPECT_TRUE(dialogs.texts().isEmpty());
            continue;
        }
        ASSERT_EQ(dialogs.texts().size(), 1);
        EXPECT_EQ(dialogs.shown().back().type, ui::DialogType::Error);
        const QString text = dialogs.texts()[0];
        if (!c.text.isNull()) {
            EXPECT_EQ(text, c.text);
            continue;
        }
        const QString log = QDir(logs.path()).filePath(QStringLiteral("VOLDA_DETALHES_ERROS.log"));
        EXPECT_TRUE(text.endsWith(stop + QStringLiteral("\r\rDetalhes técnicos em ") + log + u'.')) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("335544345"))) << text.toStdString();
        EXPECT_TRUE(QFile::exists(log));
    }
}
