/*
 * These tests drive Tdm, which opens the current year's database when constructed and the previous
 * year's and chart-of-accounts databases on request, against real Firebird files. Kolv.ini
 * supplies the year and folder, so tests steer Tdm by editing that file or by creating and
 * removing databases under the data root. Message boxes go to a recorder, which lets a test check
 * the exact text and also that no box appeared. Failures take different forms: a box followed by
 * ProgramTermination, a box followed by a database error, or an exception alone. The files are
 * shared by the whole suite, so each test restores the ini file and sets up the neighbouring
 * databases it depends on.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"
#include "shell/basedados/ProgramTermination.h"
#include "shell/basedados/Tdm.h"
#include "shell/basedados/TestaConexao.h"
#include "support/RecordingMessageDialogs.h"
#include "ShellDbFixture.h"

using namespace volda;
using namespace volda::shell;

namespace {

class TdmTest : public test::ShellDbSuite {
protected:
    void SetUp() override
    {
        db().exec("DELETE FROM CADCLI");
        // The single row that Mexer and qrCliente read; tests change it through db(), a connection
        // separate from the one Tdm owns.
        db().exec("INSERT INTO CADCLI (EMPRESA, DB, MEXER, CLNT1, CGC) "
                  "VALUES (1, NULL, '2024', 'PREFEITURA MUNICIPAL', '12.345.678/0001-90')");
    }

    // The predicate answers whether the Firebird client library can be loaded. Passing one that
    // returns false imitates an installation without it, with no need to touch the real library.
    std::unique_ptr<Tdm> criaDm(std::function<bool()> cliente = [] { return true; })
    {
        return std::make_unique<Tdm>(contexto(), dialogs, credenciais(), std::move(cliente));
    }

    // Replaces `ano` of Kolv.ini for one test.
    struct AnoTemporario {
        QString original;
        // The old value is read in the initializer, before the body overwrites it, so the
        // destructor has the right text to put back.
        explicit AnoTemporario(const QString& ano)
            : original(ini::IniFile::readValue(kolvIni(), "KOLV", "ano"))
        {
            ini::IniFile::writeValue(kolvIni(), "KOLV", "ano", ano);
        }
        // Runs also when an assertion returns early or an exception leaves the test, so later
        // tests find the usual year.
        ~AnoTemporario() { ini::IniFile::writeValue(kolvIni(), "KOLV", "ano", original); }
    };

    test::RecordingMessageDialogs dialogs;
};

} // namespace

TEST_F(TdmTest, TrialConnectionFindsTheDatabaseThroughItsPathCode)
{
    // With the ini year 2024, codes D and B both lead to the current file, while a file name that
    // does not exist there gives false.
    EXPECT_TRUE(TestaConexao(contexto(), credenciais(), "KOLV2024.FDB", "D"));
    EXPECT_TRUE(TestaConexao(contexto(), credenciais(), "KOLV2024.FDB", "B"));
    EXPECT_FALSE(TestaConexao(contexto(), credenciais(), "KOLV1999.FDB", "D"));

    // Other tests leave this file behind, so it is removed first to make the negative answer
    // meaningful.
    removeBanco("ARQ2023", "KOLV2023.FDB");
    EXPECT_FALSE(TestaConexao(contexto(), credenciais(), "KOLV2023.FDB", "DA"));
    criaBanco("ARQ2023", "KOLV2023.FDB");
    EXPECT_TRUE(TestaConexao(contexto(), credenciais(), "KOLV2023.FDB", "DA"));
    EXPECT_TRUE(TestaConexao(contexto(), credenciais(), "KOLV2023.FDB", "DA1"));
    // DA2 is two years back: the 2023 file is not in that folder.
    EXPECT_FALSE(TestaConexao(contexto(), credenciais(), "KOLV2023.FDB", "DA2"));

    // A trial connection reports only through its return value; even the failed ones above show no
    // box.
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(TdmTest, OpensTheCurrentDatabaseFromKolvIniAndReadsTheYear)
{
    auto dm = criaDm();
    EXPECT_TRUE(dm->ConexaoConectada());
    EXPECT_FALSE(dm->ConexaoAntConectada());
    EXPECT_FALSE(dm->ConexaoPCASPConectada());
    EXPECT_EQ(dm->Mexer(), QStringLiteral("2024"));
    EXPECT_EQ(dm->qrCliente().value(0, "CLNT1").toString(), QStringLiteral("PREFEITURA MUNICIPAL"));
    // The path built from Kolv.ini must be the very file the fixture created.
    EXPECT_EQ(dm->Conexao().params().database, db().path());
    EXPECT_EQ(dm->ErrosAtualizacao, 0);
    EXPECT_TRUE(dialogs.shown().empty());

    // Mexer keeps the year read at start, so it still answers 2024; AtualizaMexer reads the row
    // again and returns 2025.
    db().exec("UPDATE CADCLI SET MEXER = '2025'");
    EXPECT_EQ(dm->Mexer(), QStringLiteral("2024"));
    EXPECT_EQ(dm->AtualizaMexer(), QStringLiteral("2025"));
}

// Each attach takes the next attachment number, so the program's own
// connection being the one after a connection just opened means nothing
// attached in between: no trial connection opened and closed before it.
TEST_F(TdmTest, TheExerciseDatabaseIsAttachedOnceAtStart)
{
    // CURRENT_CONNECTION gives the attachment number of the connection that runs the query.
    const auto numero = [](db::Connection& c) {
        db::Transaction tr(c, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, "SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
        st.open();
        EXPECT_TRUE(st.next());
        return st.int64(0);
    };
    const std::int64_t antes = numero(*db::Connection::open(db().params()));
    auto dm = criaDm();
    // If the first connection got number 41, Tdm must hold 42; one extra trial attachment would
    // make it 43.
    EXPECT_EQ(numero(dm->Conexao()), antes + 1);
}

TEST_F(TdmTest, MissingCurrentDatabaseEndsTheProgramAfterItsMessage)
{
    // Has to be in place before criaDm, because the constructor reads the year. 1999 turns into
    // ARQ1999/KOLV1999.FDB, which does not exist.
    AnoTemporario ano("1999");
    EXPECT_THROW(criaDm(), ProgramTermination);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Erro na Base de Dados"));
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Base de Dados do sistema não encontrada: %1 !!! O Sistema "
                                                      "será finalizado.")
                                           .arg(db().root() + QStringLiteral("ARQ1999/KOLV1999.FDB")));
    EXPECT_EQ(dialogs.shown()[0].icon, ui::BoxIcon::Error);
}

// A Kolv.ini that names no usable year or database folder stops the program
// with a box that names the file and the entry at fault, never "database
// not found" for a path nobody wrote.
TEST_F(TdmTest, UnusableKolvIniNamesTheFileAndTheEntry)
{
    QFile arquivo(kolvIni());
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // The whole file is saved as bytes, since the cases below replace all of its content and not
    // just one key.
    const QByteArray original = arquivo.readAll();
    arquivo.close();
    // Writes the saved bytes back when the test ends by any route, including an ASSERT that
    // returns from inside the loop.
    struct Restaura {
        QString caminho;
        QByteArray texto;
        ~Restaura()
        {
            QFile f(caminho);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(texto);
        }
    } restaura{kolvIni(), original};

    // The (?im) flags ignore case and let ^ and $ match at each line, so just this entry loses its
    // value and the key stays. Going through Latin-1 both ways keeps every other byte as it was.
    const QString semCaminho = QString::fromLatin1(original).replace(
        QRegularExpression(QStringLiteral("(?im)^Caminho_Base_Dados=.*$")), QStringLiteral("Caminho_Base_Dados="));
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        // A fragment that only the expected message holds, so a case cannot pass on the text of
        // another configuration error.
        QString trecho;
    } casos[] = {
        {"vazio", "", QStringLiteral("está vazio ou não tem a seção [KOLV]")},
        {"ano com letras", QString::fromLatin1(original)
                               .replace(QRegularExpression(QStringLiteral("(?im)^ano=.*$")), QStringLiteral("Ano=abc"))
                               .toLatin1(),
         QStringLiteral("(chave \"Ano\" da seção [KOLV]) não é válido: \"abc\"")},
        {"sem ano", QString::fromLatin1(original)
                        .replace(QRegularExpression(QStringLiteral("(?im)^ano=.*$")), QString())
                        .toLatin1(),
         QStringLiteral("não informa o ano do exercício (chave \"Ano\"")},
        {"caminho vazio", semCaminho.toLatin1(), QStringLiteral("(chave \"Caminho_Base_Dados\" da seção [KOLV])")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        {
            // The inner scope closes the file, which flushes it, before Tdm reads it.
            QFile f(kolvIni());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.conteudo);
        }
        // The recorder is shared by all the cases; without this the second one would count two
        // boxes.
        dialogs.clear();
        EXPECT_THROW(criaDm(), ProgramTermination);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        const auto& caixa = dialogs.shown()[0];
        EXPECT_EQ(caixa.caption, QStringLiteral("Arquivo de configuração inválido"));
        EXPECT_TRUE(caixa.text.contains(kolvIni())) << caixa.text.toStdString();
        EXPECT_TRUE(caixa.text.contains(c.trecho)) << caixa.text.toStdString();
        EXPECT_FALSE(caixa.text.contains(QStringLiteral("não encontrada")));
        EXPECT_EQ(caixa.icon, ui::BoxIcon::Error);
    }
}

// Started in a folder without Kolv.ini, every entry point stops at the
// first connection with a message naming the file and the folder searched.
TEST_F(TdmTest, MissingKolvIniNamesTheFileAndTheFolder)
{
    QTemporaryDir vazia;
    // Only the folder differs from the normal context; the environment is carried over so that
    // nothing else can explain the failure.
    const ConfigContext semKolv = ConfigContext::forFolder(vazia.path(), contexto().ambiente);
    EXPECT_THROW(Tdm(semKolv, dialogs, credenciais(), [] { return true; }), ProgramTermination);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const auto& caixa = dialogs.shown()[0];
    EXPECT_EQ(caixa.caption, QStringLiteral("Arquivo de configuração não encontrado"));
    EXPECT_TRUE(caixa.text.startsWith(QStringLiteral("O arquivo de configuração Kolv.ini não foi encontrado na pasta ")
                                      + vazia.path()))
        << caixa.text.toStdString();
    // The message must also name the command-line option that selects another folder.
    EXPECT_TRUE(caixa.text.contains(QStringLiteral("--pasta-kolv")));
    EXPECT_FALSE(caixa.text.contains(QStringLiteral("Base de Dados do sistema não encontrada")));
    EXPECT_EQ(caixa.icon, ui::BoxIcon::Error);
}

TEST_F(TdmTest, ReconnectKeepsTheConnectionObject)
{
    auto dm = criaDm();
    // Code elsewhere may hold a reference to this connection, so reconnecting must reopen the same
    // object and not replace it.
    db::Connection* antes = &dm->Conexao();
    dm->FechaConexao();
    EXPECT_FALSE(dm->ConexaoConectada());
    dm->ReconectaConexao();
    EXPECT_TRUE(dm->ConexaoConectada());
    EXPECT_EQ(&dm->Conexao(), antes);
    EXPECT_TRUE(dm->Conexao().isAlive());
}

// Three states of the 2023 file are tried in turn: missing, present but not a database, and valid.
// Each uses a new Tdm, so no earlier attempt affects the next.
TEST_F(TdmTest, PreviousYearConnection)
{
    removeBanco("ARQ2023", "KOLV2023.FDB");
    {
        auto dm = criaDm();
        // A missing previous year gives a warning and an ordinary database error, not
        // ProgramTermination, so the program can go on with the current year.
        EXPECT_THROW(dm->ConexaoAnt(), db::DbError);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Atenção"));
        EXPECT_EQ(dialogs.shown()[0].icon, ui::BoxIcon::Warning);
        EXPECT_TRUE(dialogs.shown()[0].text.startsWith(
            QStringLiteral("Não foi encontrada a Base de Dados do ano Anterior (%1) !")
                .arg(db().root() + QStringLiteral("ARQ2023/KOLV2023.FDB"))))
            << dialogs.shown()[0].text.toStdString();
    }
    // A file that is there but is no database (damaged, cut) is told as
    // such, naming it, and is not taken for a missing one.
    {
        const QString caminho = db().root() + QStringLiteral("ARQ2023/KOLV2023.FDB");
        QDir().mkpath(db().root() + QStringLiteral("ARQ2023"));
        QFile lixo(caminho);
        ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
        // The file exists and has some size but no Firebird header, so a check for existence alone
        // would let it through.
        lixo.write(QByteArray(20000, 'x'));
        // Closed so that the bytes are on disk before Firebird tries to open the file.
        lixo.close();
        dialogs.clear();
        auto dm = criaDm();
        try {
            dm->ConexaoAnt();
            ADD_FAILURE() << "opened";
        } catch (const ErroBancoIndisponivel& e) {
            // The text is compared in full, because here the exception is the only thing that
            // tells the user; no box is shown.
            EXPECT_EQ(e.message(), QStringLiteral("O arquivo %1 não é uma Base de Dados do Firebird ou está danificado "
                                                  "!!! Os dados do ano anterior não podem ser lidos agora.")
                                       .arg(caminho));
        }
        EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join(" | ").toStdString();
        // criaBanco leaves an existing file alone, so the junk must go or the valid case below
        // would open it.
        QFile::remove(caminho);
    }
    dialogs.clear();
    criaBanco("ARQ2023", "KOLV2023.FDB");
    auto dm = criaDm();
    EXPECT_TRUE(dm->ConexaoAnt().isOpen());
    EXPECT_TRUE(dm->ConexaoAnt().params().database.endsWith(QStringLiteral("/ARQ2023/KOLV2023.FDB")));
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(TdmTest, NonNumericYearGivesAConfigurationMessage)
{
    // Built while the year is still valid. ConexaoAnt reads Kolv.ini when it is called, so the bad
    // year set afterwards reaches it.
    auto dm = criaDm();
    for (const char* valor : {"20x4", "", "ano"}) {
        SCOPED_TRACE(valor);
        AnoTemporario ano(valor);
        try {
            dm->ConexaoAnt();
            ADD_FAILURE() << "no error";
        } catch (const ErroConfiguracao& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Kolv.ini"))) << e.message().toStdString();
            // The rejected value is quoted in the message; for the empty one this looks for a pair
            // of quotes with nothing between.
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"%1\"").arg(valor)));
        }
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(TdmTest, ChartOfAccountsConnection)
{
    {
        // Construction succeeds even with this predicate, so the library check belongs to the
        // chart-of-accounts connection. It comes before the search for the file, hence the library
        // message.
        auto dm = criaDm([] { return false; });
        EXPECT_THROW(dm->ConexaoPCASP(), ProgramTermination);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Erro na Base de Dados"));
        EXPECT_EQ(dialogs.shown()[0].text,
                  QStringLiteral("Um arquivo DLL necessário para o correto funcionamento do sistema não foi "
                                 "encontrado (dbxfb.dlll) !!! \r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o "
                                 "atualizador automático e marque a opção \"Biblioteca para Conexão Nova\" .\r\r"
                                 "O Sistema será finalizado."));
    }
    dialogs.clear();
    // This database lives in TABDEF whatever the year is, so the ini file plays no part in the
    // case.
    removeBanco("TABDEF", "TCE_PCASP.FDB");
    {
        auto dm = criaDm();
        EXPECT_THROW(dm->ConexaoPCASP(), ProgramTermination);
        // Unlike a missing previous year, a missing chart of accounts ends the program after one
        // box.
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text,
                  QStringLiteral("Base de Dados do sistema não encontrada TCE_PCASP.FDB!!! O Sistema será finalizado."));
    }
    dialogs.clear();
    // Created in WIN1252 because ConexaoPCASP connects with that character set and not with the
    // suite's usual UTF8.
    criaBanco("TABDEF", "TCE_PCASP.FDB", "WIN1252");
    auto dm = criaDm();
    EXPECT_TRUE(dm->ConexaoPCASP().isOpen());
    EXPECT_EQ(dm->ConexaoPCASP().params().charset, QStringLiteral("WIN1252"));
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST(TdmClienteFirebird, TheClientLibraryOfThisInstallationLoads)
{
    // Uses the real loading check, which the other tests replace with a predicate, so it fails on
    // a machine without the Firebird client.
    EXPECT_TRUE(ClienteFirebirdCarregavel());
}

TEST_F(TdmTest, AbreConexaoAnoAnteriorLooksForTheFileFirst)
{
    auto dm = criaDm();
    criaBanco("ARQ2023", "KOLV2023.FDB");
    EXPECT_TRUE(dm->AbreConexaoAnoAnterior("2023", "1", true));
    // No such file in the previous-year folder: false without trying.
    EXPECT_FALSE(dm->AbreConexaoAnoAnterior("2022", "1", true));
    // The same call succeeded a moment ago; with the file gone it must answer false, so an earlier
    // success is not remembered.
    removeBanco("ARQ2023", "KOLV2023.FDB");
    EXPECT_FALSE(dm->AbreConexaoAnoAnterior("2023", "1", true));
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(TdmTest, ExplicitTransactionOnTheCurrentConnection)
{
    auto dm = criaDm();
    db::Transaction& tr = dm->IniciaTransacaoDB();
    EXPECT_TRUE(dm->TransacaoDBAtiva());
    // Only one explicit transaction may be open at a time. The refusal leaves the first one
    // usable, as the update through tr shows.
    EXPECT_THROW(dm->IniciaTransacaoDB(), db::DbError);
    db::Statement(tr, "UPDATE CADCLI SET CLNT1 = 'DESFEITO'").execute();
    dm->RollbackTransacaoDB();
    EXPECT_FALSE(dm->TransacaoDBAtiva());
    // Reads the client row again, so the next check sees the table after the rollback and not a
    // value kept from the start.
    EXPECT_EQ(dm->AtualizaMexer(), QStringLiteral("2024"));
    EXPECT_EQ(dm->qrCliente().value(0, "CLNT1").toString(), QStringLiteral("PREFEITURA MUNICIPAL"));

    // After a rollback a new transaction can be started on the same connection.
    db::Statement(dm->IniciaTransacaoDB(), "UPDATE CADCLI SET CLNT1 = 'GRAVADO'").execute();
    dm->CommitTransacaoDB();
    // Needed before looking at qrCliente, which otherwise still holds the row from the previous
    // read.
    dm->AtualizaMexer();
    EXPECT_EQ(dm->qrCliente().value(0, "CLNT1").toString(), QStringLiteral("GRAVADO"));
}
