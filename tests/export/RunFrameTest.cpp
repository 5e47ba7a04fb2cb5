// The run frame both court-file runs stand on: one run at a time per
// database and folder; one owner rule. (Publishing: RunFileSetTest.)
#include <functional>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "export/run/Owner.h"
#include "export/run/RunErrors.h"
#include "export/run/RunLock.h"
#include "export/run/RunPublication.h"
#include "export/run/RunRecord.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/parametros/EdicaoParametros.h"
#include "support/FileAttributes.h"
#include "support/FixtureDatabase.h"
#include "support/RecordingMessageDialogs.h"
#include "support/TestServer.h"

using namespace volda;

// --- one run at a time, one owner rule: two attachments on one database ---

namespace {

class RunDatabase : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = std::make_unique<test::FixtureDatabase>();
        s_db->exec("insert into VOLDA_PARAM (TIPO) values ('C')");
        s_db->exec("insert into TABEMPRESA (EMPRESA, NOME, CGC, TIPO) values (1, 'PREFEITURA', '11.222.333/0001-44', 1)");
        s_db->exec("insert into TABEMPRESA (EMPRESA, NOME, CGC, TIPO) values (2, 'CAMARA', '55.666.777/0001-88', 2)");
        s_db->exec("insert into TABEMPRESA (EMPRESA, NOME, CGC, TIPO) values (3, 'FUNDO', '99.000.111/0001-22', null)");
        s_db->exec("insert into TABEMPRESA (EMPRESA, NOME, CGC, TIPO) values (4, 'AUTARQUIA', null, null)");
        s_db->exec("insert into TABEMPGRUPO (GRUPO, DESCRICAO) values (1, 'CONSOLIDADO')");
        s_db->exec("insert into TABEMPGRUPO (GRUPO, DESCRICAO) values (2, 'SEM TIPO')");
        s_db->exec("insert into TABEMPGRUPO (GRUPO, DESCRICAO) values (3, 'SEM CNPJ')");
        s_db->exec("insert into TABEMPGRUPO (GRUPO, DESCRICAO) values (5, 'VAZIO')");
        for (const char* rel : {"(1, 2)", "(1, 1)", "(1, 3)", "(2, 3)", "(2, 4)", "(3, 4)"})
            s_db->exec(QStringLiteral("insert into TABEMPREL (GRUPO, EMPRESA) values ") + QLatin1String(rel));
    }
    static void TearDownTestSuite() { s_db.reset(); }

    // A second attachment, as another user's program would open it, that
    // waits a second at most for a row.
    static std::unique_ptr<db::Connection> secondAttachment()
    {
        db::ConnectionParams p = s_db->params();
        p.lockTimeoutSeconds = 1;
        return db::Connection::open(p);
    }
    static db::Connection& first() { return s_db->connection(); }

    static inline std::unique_ptr<test::FixtureDatabase> s_db;
};

} // namespace

// Also in a database whose main window never started, without the general
// parameter row: the first run makes it, bare (read as no row is), and holds
// it; the runs after it find that one row.
TEST_F(RunDatabase, SecondRunIsRefusedWhileOneRunsAndNamesWhoRuns)
{
    for (const bool withRow : {true, false}) {
        SCOPED_TRACE(withRow ? "with the parameter row" : "without the parameter row");
        if (!withRow)
            s_db->exec("delete from VOLDA_PARAM");
        QTemporaryDir pasta, outra;
        QString refusal;
        auto running = exportrun::RunLock::acquire(first(), {pasta.path()}, "ana", &refusal);
        ASSERT_TRUE(running) << refusal.toStdString();

        // Into the same folder: the folder's lock names who runs.
        auto other = secondAttachment();
        EXPECT_FALSE(exportrun::RunLock::acquire(*other, {pasta.path()}, "bruno", &refusal));
        EXPECT_TRUE(refusal.startsWith("Outra geração está em andamento na pasta")) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains("usuário ana")) << refusal.toStdString();

        // Into another folder of the same database: the database's lock.
        refusal.clear();
        EXPECT_FALSE(exportrun::RunLock::acquire(*other, {outra.path()}, "bruno", &refusal));
        EXPECT_TRUE(refusal.startsWith("Outra geração está em andamento nesta base de dados")) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains("usuário ana")) << refusal.toStdString();
        // The refused run left no lock behind in the other folder.
        running.reset();
        auto next = exportrun::RunLock::acquire(*other, {pasta.path(), outra.path()}, "bruno", &refusal);
        EXPECT_TRUE(next) << refusal.toStdString();
        // The name left with the finished run is gone: the next refusal names bruno only.
        refusal.clear();
        EXPECT_FALSE(exportrun::RunLock::acquire(first(), {}, "carla", &refusal));
        EXPECT_TRUE(refusal.contains("usuário bruno")) << refusal.toStdString();
        EXPECT_FALSE(refusal.contains("ana")) << refusal.toStdString();
        next.reset();
        db::Transaction tr(first(), db::Transaction::Mode::ReadOnly);
        db::Statement rows(tr, QStringLiteral("select TIPO, EMPRESA, SIAPC, LICANO, CONTRATO_PAD from VOLDA_PARAM"));
        rows.open();
        ASSERT_TRUE(rows.next());
        EXPECT_EQ(rows.text(0), QStringLiteral("C"));
        for (int column = 1; column < 5; ++column)
            EXPECT_TRUE(rows.value(column).isNull()) << column;
        EXPECT_FALSE(rows.next());
    }
}

// The parameter row held by an edit of the parameters, no run going: the
// refusal says the parameters are being edited, not that a run goes on.
TEST_F(RunDatabase, ParameterRowHeldByAnEditIsNotCalledARun)
{
    QTemporaryDir pasta;
    auto editor = secondAttachment();
    QString refusal;
    {
        db::Transaction edit(*editor);
        db::Statement st(edit, QStringLiteral("update VOLDA_PARAM set LICANO = LICANO where TIPO = 'C'"));
        st.execute();
        auto lock = exportrun::RunLock::acquire(*secondAttachment(), {pasta.path()}, "bruno", &refusal);
        EXPECT_FALSE(lock);
        EXPECT_TRUE(refusal.startsWith("Os parâmetros do VOLDA estão sendo alterados por outro usuário"))
            << refusal.toStdString();
        EXPECT_FALSE(refusal.contains("Outra geração")) << refusal.toStdString();
        // The refused run left no lock in the folder.
        EXPECT_FALSE(QFile::exists(QDir(pasta.path()).filePath(exportrun::RunLock::lockFileName())));
        edit.rollback();
    }
    // The edit over, the run starts.
    auto lock = exportrun::RunLock::acquire(first(), {pasta.path()}, "bruno", &refusal);
    EXPECT_TRUE(lock) << refusal.toStdString();
}

// Another run making the row at the same moment (its insert not yet
// committed): the run waits for it and never makes a second row; refused
// while the other holds the table past the wait, it runs once the row is
// there.
TEST_F(RunDatabase, RunNeverMakesASecondParameterRow)
{
    s_db->exec("delete from VOLDA_PARAM");
    QTemporaryDir pasta;
    auto making = secondAttachment();
    auto insert = std::make_unique<db::Transaction>(*making);
    {
        db::Statement st(*insert, QStringLiteral("insert into VOLDA_PARAM (TIPO) values ('C')"));
        st.execute();
    }
    QString refusal;
    auto waited = secondAttachment();
    EXPECT_FALSE(exportrun::RunLock::acquire(*waited, {pasta.path()}, "bruno", &refusal));
    EXPECT_FALSE(refusal.isEmpty());
    insert->commit();
    auto lock = exportrun::RunLock::acquire(*waited, {pasta.path()}, "bruno", &refusal);
    EXPECT_TRUE(lock) << refusal.toStdString();
    db::Transaction tr(first(), db::Transaction::Mode::ReadOnly);
    db::Statement count(tr, QStringLiteral("select count(*) from VOLDA_PARAM"));
    count.open();
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.int64(0), 1);
}

// Through a server, attachments of one login that is no administrator (the
// suite's programs share one) see one another in the monitoring tables: a
// held parameter row is told by its one cause, a run or an edit of the
// parameters, named when it named itself. An attachment of another login
// is not seen, and then both causes are named.
TEST(RunLockServer, HeldParameterRowIsToldByItsOneCause)
{
    QString whyNot;
    const auto server = test::testServer(&whyNot);
    if (!server)
        GTEST_SKIP() << whyNot.toStdString();
    test::FixtureDatabase::Options options;
    options.server = server->address;
    options.password = server->password;
    test::FixtureDatabase db(options);
    db.exec("insert into VOLDA_PARAM (TIPO) values ('C')");
    // Logins are the server's, not the database's: each process makes its
    // own, so that suites run side by side never write the same one.
    const QString login = QStringLiteral("VOLDA_T%1").arg(QCoreApplication::applicationPid());
    db.exec(QStringLiteral("create or alter user %1 password 'teste' using plugin Srp").arg(login));
    struct DropLogin {
        test::FixtureDatabase& db;
        QString login;
        ~DropLogin() { try { db.exec(QStringLiteral("drop user %1 using plugin Srp").arg(login)); } catch (...) {} }
    } dropLogin{db, login};
    db.exec(QStringLiteral("grant all on VOLDA_PARAM to user %1").arg(login));
    const auto attach = [&db, &login](bool ofTheLogin) {
        db::ConnectionParams p = db.params();
        if (ofTheLogin) {
            p.user = login;
            p.password = QStringLiteral("teste");
        }
        p.lockTimeoutSeconds = 1;
        return db::Connection::open(p);
    };
    // The row held as an edit does, until the transaction ends.
    const auto editRow = [](db::Connection& c) -> std::shared_ptr<void> {
        auto tr = std::make_shared<db::Transaction>(c);
        db::Statement st(*tr, QStringLiteral("update VOLDA_PARAM set LICANO = LICANO where TIPO = 'C'"));
        st.execute();
        return tr;
    };
    const QString bothCauses = QStringLiteral("Outra geração está em andamento nesta base de dados, ou os parâmetros");
    const QString anEdit = QStringLiteral("Os parâmetros do VOLDA estão sendo alterados por outro usuário");
    const struct {
        const char* name;
        bool ofTheLogin;
        std::function<std::shared_ptr<void>(db::Connection&)> hold;
        QString refusal;   // its start
    } cases[] = {
        {"a run", true,
         [](db::Connection& c) -> std::shared_ptr<void> {
             QString r;
             return exportrun::RunLock::acquire(c, {}, QStringLiteral("ana"), &r);
         },
         QStringLiteral("Outra geração está em andamento nesta base de dados (usuário ana")},
        {"a save of the parameters", true,
         [&editRow](db::Connection& c) -> std::shared_ptr<void> {
             auto named = std::make_shared<shell::EdicaoParametrosNomeada>(c, QStringLiteral("carla"));
             auto held = editRow(c);
             return std::make_shared<std::pair<decltype(named), decltype(held)>>(named, held);
         },
         anEdit + QStringLiteral(" (usuário carla em ")},
        {"another program's edit", true, editRow, anEdit + QStringLiteral(" e a geração não pode começar")},
        {"an attachment of another login", false, editRow, bothCauses},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto holder = attach(c.ofTheLogin);
        auto held = c.hold(*holder);
        ASSERT_TRUE(held);
        auto refused = attach(true);
        QString refusal;
        EXPECT_FALSE(exportrun::RunLock::acquire(*refused, {}, QStringLiteral("bruno"), &refusal));
        EXPECT_TRUE(refusal.startsWith(c.refusal)) << refusal.toStdString();
        EXPECT_EQ(refusal.contains(bothCauses), c.refusal == bothCauses) << refusal.toStdString();
    }
}

// A database made read-only while a stopped run waits: the run, and the
// generation screen as it opens, say the cause in Portuguese and that the
// stopped run waits to be resolved, naming who ran it.
TEST(RunLockReadOnly, ReadOnlyDatabaseSaysItsCauseAndTheRunThatWaits)
{
    const QString gfix = QStandardPaths::findExecutable(QStringLiteral("gfix"));
    if (gfix.isEmpty())
        GTEST_SKIP() << "gfix is not installed; a database cannot be made read-only";
    test::FixtureDatabase db;
    db.exec("insert into VOLDA_PARAM (TIPO) values ('C')");
    QTemporaryDir pasta;
    exportrun::RunRecord::ensureTables(db.connection());
    exportrun::RunRecord::open(db.connection(), QStringLiteral("parada"), QStringLiteral("usuário ana em estacao"),
                               {pasta.path()});
    db.detach();
    ASSERT_EQ(QProcess::execute(gfix, {"-user", "SYSDBA", "-mode", "read_only", db.path()}), 0);

    const QString cause = QStringLiteral("A Base de Dados está marcada como somente leitura: nada pode ser gravado "
                                         "nela. Peça ao responsável pelo servidor que a libere para gravação e tente "
                                         "novamente. Uma geração anterior (usuário ana em estacao) parou antes do "
                                         "fim e espera ser resolvida: a próxima geração que puder gravar na Base de "
                                         "Dados a resolve antes de qualquer outra coisa.");
    QString refusal;
    try {
        exportrun::RunLock::acquire(db.connection(), {pasta.path()}, "bruno", &refusal);
        ADD_FAILURE() << "a run took its lock in a read-only database";
    } catch (const exportrun::RunError& e) {
        EXPECT_EQ(e.message(), cause);
    }
    EXPECT_FALSE(QFile::exists(QDir(pasta.path()).filePath(exportrun::RunLock::lockFileName())));
    test::RecordingMessageDialogs dialogs;
    exportrun::resolveOnOpening(db.connection(), dialogs);
    EXPECT_EQ(dialogs.texts(), QStringList{cause});
}

TEST_F(RunDatabase, OneOwnerRuleForEveryRun)
{
    struct Case {
        const char* what;
        bool group;
        int code;
        const char* cnpj;      // nullptr: refused
        const char* refusal;   // start of the refusal
    } cases[] = {
        {"entity", false, 2, "55666777000188", nullptr},
        {"group: TIPO 1 before a lower code", true, 1, "11222333000144", nullptr},
        {"group whose members have no TIPO: the lowest code", true, 2, "99000111000122", nullptr},
        {"owner without CNPJ", true, 3, nullptr, "A entidade responsável pelo Grupo de Entidade 3 está sem o CNPJ"},
        {"entity without CNPJ", false, 4, nullptr, "A Entidade Contábil 4 está sem o CNPJ"},
        {"unknown entity", false, 99, nullptr, "Entidade Contábil 99 não encontrada!"},
        {"unknown group is not called Consolidado", true, 999, nullptr, "Grupo de Entidade 999 não encontrado!"},
        {"group without members", true, 5, nullptr, "Nenhuma Empresa foi Encontrada Nesse Grupo"},
    };
    for (const Case& c : cases) {
        const exportrun::OwnerLookup found = exportrun::findOwner(first(), c.group, c.code);
        if (c.cnpj) {
            ASSERT_TRUE(found.owner) << c.what << ": " << found.refusal.toStdString();
            EXPECT_EQ(found.owner->CNPJ, QString::fromLatin1(c.cnpj)) << c.what;
            EXPECT_FALSE(found.owner->NOMEENTIDADE.isEmpty()) << c.what;
        } else {
            EXPECT_FALSE(found.owner) << c.what;
            EXPECT_TRUE(found.refusal.startsWith(QString::fromUtf8(c.refusal))) << c.what << ": "
                                                                                << found.refusal.toStdString();
        }
    }
}

// A folder protected against changes (append-only takes new names but lets
// none go) never gets a lock file the run could not remove; the run's
// preparation refuses the folder, naming the protection.
TEST_F(RunDatabase, ProtectedFolderGetsNoLockFile)
{
    QTemporaryDir pasta;
    if (!test::setAppendOnly(pasta.path(), true))
        GTEST_SKIP() << "this filesystem or user cannot make a folder append-only";
    QString refusal;
    auto lock = exportrun::RunLock::acquire(first(), {pasta.path()}, "ana", &refusal);
    EXPECT_TRUE(lock) << refusal.toStdString();
    lock.reset();
    test::setAppendOnly(pasta.path(), false);
    EXPECT_FALSE(QFileInfo::exists(QDir(pasta.path()).filePath(exportrun::RunLock::lockFileName())));
}
