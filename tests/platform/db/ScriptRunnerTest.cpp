#include <memory>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/db/DbError.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/text/Cp1252.h"
#include "support/FixtureDatabase.h"

using namespace volda;
using namespace volda::db;

namespace {

const char* const kScript = R"SQL(
/* Cabeçalho; com ponto e vírgula */
SET SQL DIALECT 3;
SET NAMES UTF8;
-- comentário; com terminador
CREATE TABLE PARAM (ID INTEGER NOT NULL PRIMARY KEY, TXT VARCHAR(80));

SET TERM ^ ;
CREATE PROCEDURE DOBRO (X INTEGER) RETURNS (Y INTEGER)
AS
BEGIN
  Y = :X * 2; -- ; inside the body
  SUSPEND;
END^
SET TERM ; ^

INSERT INTO PARAM VALUES (1, 'it''s; "quoted" -- not a comment');
INSERT INTO PARAM VALUES (2, 'Função /* não é comentário */');
COMMIT WORK;
INSERT INTO PARAM VALUES (3, 'sem terminador final')
)SQL";

TEST(ScriptRunnerTest, SplitsStatementsLikeIsql)
{
    const auto pieces = ScriptRunner::split(QString::fromUtf8(kScript));
    ASSERT_EQ(pieces.size(), 8u);
    EXPECT_EQ(pieces[0].sql, QStringLiteral("SET SQL DIALECT 3"));
    EXPECT_EQ(pieces[0].line, 3);
    EXPECT_TRUE(pieces[3].sql.startsWith(QLatin1String("CREATE PROCEDURE DOBRO")));
    EXPECT_TRUE(pieces[3].sql.endsWith(QLatin1String("END")));
    EXPECT_EQ(pieces[3].line, 9);
    EXPECT_EQ(pieces[4].sql, QStringLiteral("INSERT INTO PARAM VALUES (1, 'it''s; \"quoted\" -- not a comment')"));
    EXPECT_EQ(pieces[6].sql, QStringLiteral("COMMIT WORK"));
    EXPECT_EQ(pieces[7].sql, QStringLiteral("INSERT INTO PARAM VALUES (3, 'sem terminador final')"));
}

class ScriptRunnerDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::FixtureDatabase::Options o;
        o.runSchema = false;
        m_db = std::make_unique<test::FixtureDatabase>(o);
    }
    QStringList texts()
    {
        QStringList out;
        Transaction tr(m_db->connection(), Transaction::Mode::ReadOnly);
        Statement st(tr, QStringLiteral("SELECT TXT FROM PARAM ORDER BY ID"));
        st.open();
        while (st.next())
            out << st.text(0);
        return out;
    }
    std::unique_ptr<test::FixtureDatabase> m_db;
};

TEST_F(ScriptRunnerDbTest, RunsFilesInOrderIncludingProceduresAndCp1252Files)
{
    QTemporaryDir dir;
    QFile a(dir.filePath(QStringLiteral("001_tabelas.sql")));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write(kScript);
    a.close();
    QFile b(dir.filePath(QStringLiteral("002_dados.sql")));
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write(text::toCp1252(u"INSERT INTO PARAM VALUES (4, 'Licitação em cp1252');"));
    b.close();

    ScriptRunner(m_db->connection()).runFiles({a.fileName(), b.fileName()});
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("it's; \"quoted\" -- not a comment"),
                                    QStringLiteral("Função /* não é comentário */"),
                                    QStringLiteral("sem terminador final"),
                                    QStringLiteral("Licitação em cp1252")}));
    Transaction tr(m_db->connection());
    Statement st(tr, QStringLiteral("SELECT Y FROM DOBRO(21)"));
    st.execute();
    EXPECT_EQ(st.int64(0), 42);
}

TEST_F(ScriptRunnerDbTest, FailureNamesFileAndLineAndRollsBackOpenDml)
{
    const QString script = QStringLiteral("CREATE TABLE PARAM (ID INTEGER NOT NULL PRIMARY KEY, TXT VARCHAR(80));\n"
                                          "INSERT INTO PARAM VALUES (1, 'a');\n"
                                          "COMMIT;\n"
                                          "INSERT INTO PARAM VALUES (2, 'b');\n"
                                          "INSERT INTO PARAM VALUES (1, 'dup');\n");
    try {
        ScriptRunner(m_db->connection()).runScript(script, QStringLiteral("003_x.sql"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.context(), QStringLiteral("003_x.sql:5"));
        EXPECT_TRUE(e.hasCode(335544665));
        EXPECT_TRUE(e.sql().contains(QLatin1String("'dup'")));
    }
    EXPECT_EQ(texts(), QStringList{QStringLiteral("a")});
}

} // namespace
