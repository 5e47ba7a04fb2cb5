/*
 * These tests check TCadCli, which reads and writes the CADCLI row and related tables through a
 * LazyConnection. With database number -1 the object does not connect by itself, so a test decides
 * when to open the connection by calling conexao.get(); with a real number the constructor
 * connects and loads the row. Some properties query the database at each call, while others keep
 * what the load step or a first read stored, and the tests tell these apart by changing rows
 * behind the object's back. The last test uses a database of its own with an older table layout.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/basedados/LazyConnection.h"
#include "shell/basedados/TCadCli.h"
#include "ShellDbFixture.h"

using namespace volda;
using namespace volda::shell;

namespace {

class TCadCliTest : public test::ShellDbSuite {
protected:
    void SetUp() override
    {
        db().exec("DELETE FROM CADCLI");
        // A null ORCAMENTO and a set TRAVA are the starting state that the Implantado and lock
        // date tests rely on.
        db().exec("INSERT INTO CADCLI (EMPRESA, DB, MEXER, CLNT1, ORCAMENTO, TRAVA) "
                  "VALUES (7, 0, '2024', 'CAMARA', NULL, '31.03.2024')");
        db().exec("DELETE FROM TABEMPRESA");
        db().exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (7, 'CAMARA', 2)");
        db().exec("DELETE FROM CONFIG_KOLV");
        // The blanks around S are deliberate: RETORNA_PARAMETRO must return the value trimmed.
        db().exec("INSERT INTO CONFIG_KOLV (MODULO, PARAMETRO, VALOR) VALUES ('CONTAS', 'CTA_PAG_DESCO', ' S  ')");
    }

    // The lambda supplies the parameters when the connection is opened, so constructing the
    // fixture attaches nothing.
    LazyConnection conexao{[] { return db().params(); }};
};

} // namespace

TEST_F(TCadCliTest, NothingIsReadWhileTheConnectionIsClosed)
{
    TCadCli cadcli(conexao, -1);
    EXPECT_FALSE(conexao.connected());
    // On a closed connection the getters return empty or false instead of connecting or throwing.
    EXPECT_EQ(cadcli.Empresa(), QString());
    EXPECT_FALSE(cadcli.Implantado());
    EXPECT_EQ(cadcli.TRAVA(), QString());
    EXPECT_EQ(cadcli.RETORNA_PARAMETRO("CONTAS", "CTA_PAG_DESCO"), QString());
    EXPECT_EQ(cadcli.GetCampo("MEXER"), QString());
    EXPECT_EQ(cadcli.DB(), -1);
}

TEST_F(TCadCliTest, QueryBackedPropertiesWorkOnceConnected)
{
    TCadCli cadcli(conexao, -1);
    conexao.get();
    EXPECT_EQ(cadcli.FiltraDB("A", "WHERE"), QString());  // no database number
    EXPECT_EQ(cadcli.Empresa(), QStringLiteral("7"));
    EXPECT_EQ(cadcli.EmpresaTipo(), QStringLiteral("2"));
    EXPECT_TRUE(cadcli.Implantado());  // null ORCAMENTO
    // The second Implantado call sees this change at once, so the answer comes from the table and
    // not from a stored value.
    db().exec("UPDATE CADCLI SET ORCAMENTO = 'ELABORACAO'");
    EXPECT_FALSE(cadcli.Implantado());
    EXPECT_EQ(cadcli.RETORNA_PARAMETRO("CONTAS", "CTA_PAG_DESCO"), QStringLiteral("S"));
    // Module names are matched with their case, so "contas" does not find the row stored under
    // "CONTAS".
    EXPECT_EQ(cadcli.RETORNA_PARAMETRO("contas", "CTA_PAG_DESCO"), QString());
    // The load step never ran: its properties keep their initial values.
    EXPECT_EQ(cadcli.Exercicio(), QString());
    EXPECT_EQ(cadcli.CIDADE(), QString());
    EXPECT_TRUE(cadcli.EstruturaDB());
    EXPECT_EQ(cadcli.NROSCRIPT(), 19249);
}

TEST_F(TCadCliTest, FiltraDBWithADatabaseNumber)
{
    TCadCli cadcli(conexao, 3);  // connects and loads
    EXPECT_EQ(cadcli.FiltraDB("A", "WHERE"), QStringLiteral("  WHERE A.DB = 3 "));
    // Without an alias the column stands alone, with no leading dot.
    EXPECT_EQ(cadcli.FiltraDB("", "WHERE"), QStringLiteral("  WHERE DB = 3 "));
    EXPECT_EQ(cadcli.FiltraDB("B", "AND"), QStringLiteral("  AND B.DB = 3 "));
    // A blank in place of the keyword leaves just the condition, for a caller that has already
    // written WHERE or AND.
    EXPECT_EQ(cadcli.FiltraDB("B", " "), QStringLiteral(" B.DB = 3 "));
    EXPECT_EQ(FiltraDBCadCli(&cadcli, "A", "AND"), QStringLiteral("  AND A.DB = 3 "));
    EXPECT_EQ(FiltraDBCadCli(nullptr, "A", "AND"), QString());
}

TEST_F(TCadCliTest, LockDateTextAndItsCache)
{
    TCadCli cadcli(conexao, -1);
    conexao.get();
    // This first read fills the cache. GetCampo goes to the table instead, which is how the test
    // sees each write made by setTRAVA.
    EXPECT_EQ(cadcli.TRAVA(), QStringLiteral("31/03/2024"));
    cadcli.setTRAVA(QStringLiteral("30/04/2024"));
    EXPECT_EQ(cadcli.GetCampo("TRAVA"), QStringLiteral("30/04/2024"));
    cadcli.setTRAVA(QString());
    EXPECT_EQ(cadcli.GetCampo("TRAVA"), QString());       // NULL written
    EXPECT_EQ(cadcli.TRAVA(), QStringLiteral("31/03/2024"));  // the cached value
    EXPECT_EQ(cadcli.TRAVADIARIO(), QString());
}

TEST_F(TCadCliTest, GetCampoAndSetCampo)
{
    TCadCli cadcli(conexao, -1);
    conexao.get();
    // The apostrophe and the accented letter must survive the round trip through SQL and the
    // connection's character set.
    cadcli.SetCampo("CLNT1", QStringLiteral("CÂMARA D'OESTE"));
    EXPECT_EQ(cadcli.GetCampo("CLNT1"), QStringLiteral("CÂMARA D'OESTE"));
    cadcli.SetCampo("CLNT1", QString());
    EXPECT_EQ(cadcli.GetCampo("CLNT1"), QString());
    try {
        cadcli.GetCampo("NAO_EXISTE");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Campo: NAO_EXISTE não encontrado na tabela cadcli.\r\n"
                                 "Por favor atualizar o sistema ou entra em contato com o nosso suporte"));
    }
    // The first argument has to be a plain column name. Text carrying a second assignment is
    // refused before anything is written, so MEXER stays 2024.
    EXPECT_THROW(cadcli.SetCampo("CLNT1 = 'X', MEXER", "1"), std::invalid_argument);
    EXPECT_EQ(cadcli.GetCampo("MEXER"), QStringLiteral("2024"));
}

// A database whose CADCLI lacks EST and MEXER gets them on the first refresh
// over an open connection; the load step runs once per database number.
TEST(TCadCliUpgrade, MissingColumnsAreAddedAndTheRowLoadedOncePerNumber)
{
    test::FixtureDatabase::Options o;
    // The suite's schema is left out so that the tables can be built here without EST, MEXER and
    // TABEMPRESA.TIPO.
    o.runSchema = false;
    test::FixtureDatabase banco(o);
    banco.exec("CREATE TABLE VERSAO (NROSCRIPT INTEGER)");
    banco.exec("INSERT INTO VERSAO VALUES (19249)");
    banco.exec("CREATE TABLE TABEMPRESA (EMPRESA INTEGER NOT NULL, NOME VARCHAR(80))");
    banco.exec("CREATE TABLE CADCLI (DB INTEGER, CGC VARCHAR(18), CLNT1 VARCHAR(80), CID VARCHAR(30), "
               "ENDERE VARCHAR(200), SEMXML VARCHAR(1), CICLO_PPA INTEGER, CONTROLE_RESERVA VARCHAR(1), "
               "PCASP VARCHAR(1), CIDADE_IBGE VARCHAR(7), CARREGA_XML VARCHAR(1), EMPRESA INTEGER, ORDCRE VARCHAR(1))");
    banco.exec("INSERT INTO CADCLI (DB, CGC, CLNT1, CID, PCASP, CICLO_PPA, ORDCRE) "
               "VALUES (0, '1', 'MUNICIPIO', 'SAO JOSE', 'S', 3, 'N')");

    LazyConnection conexao([&banco] { return banco.params(); });
    TCadCli cadcli(conexao, 0);
    EXPECT_EQ(cadcli.CLNT1(), QStringLiteral("MUNICIPIO"));
    EXPECT_EQ(cadcli.CIDADE(), QStringLiteral("SAO JOSE"));
    EXPECT_TRUE(cadcli.PCASP());
    EXPECT_FALSE(cadcli.GeraOrdemCreditoAutomatico());
    EXPECT_EQ(cadcli.CICLO_PPA(), 3);
    EXPECT_EQ(cadcli.Exercicio(), QString());
    {
        // Firebird rejects a query that names an unknown column, so opening these two proves that
        // the columns were added.
        db::Transaction tr(banco.connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, "SELECT EST, MEXER FROM CADCLI");
        EXPECT_NO_THROW(st.open());
        db::Statement tipo(tr, "SELECT TIPO FROM TABEMPRESA");
        EXPECT_NO_THROW(tipo.open());
    }
    banco.exec("UPDATE CADCLI SET CLNT1 = 'OUTRO'");
    // Same number as the last load, so the row is not read again and the old name stays.
    cadcli.refreshConnection(0);
    EXPECT_EQ(cadcli.CLNT1(), QStringLiteral("MUNICIPIO"));
    // Moving to 5 makes the later call with 0 a change of number, and so a fresh load. By then the
    // row has DB = 5, hence the empty name for 0 and OUTRO for 5.
    cadcli.refreshConnection(5);
    banco.exec("UPDATE CADCLI SET DB = 5");
    cadcli.refreshConnection(0);
    EXPECT_EQ(cadcli.CLNT1(), QString());  // no row of database 0 any more
    cadcli.refreshConnection(5);
    EXPECT_EQ(cadcli.CLNT1(), QStringLiteral("OUTRO"));
}
