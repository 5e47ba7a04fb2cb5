#include <gtest/gtest.h>

#include "reports/annex/TdmSTN.h"
#include "support/FixtureDatabase.h"

using namespace volda;
using namespace volda::reports::anexo;

namespace {

class TdmSTNTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_db = new test::FixtureDatabase(); }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }
    void SetUp() override { s_db->exec(QStringLiteral("DELETE FROM PARAMRELATORIO")); }
    static void linha(int id, const char* nome1, const char* assina)
    {
        // assina: six S/N flags
        QString sql = QStringLiteral("INSERT INTO PARAMRELATORIO (ID, NOME1, CARGO1, CPF13");
        for (int i = 1; i <= 6; ++i)
            sql += QStringLiteral(", ASSINA%1").arg(i);
        sql += QStringLiteral(") VALUES (%1, '%2', 'Prefeito', '111.222.333-44'").arg(id).arg(QString::fromLatin1(nome1));
        for (int i = 0; i < 6; ++i)
            sql += QStringLiteral(", '%1'").arg(QChar::fromLatin1(assina[i]));
        s_db->exec(sql + u')');
    }
    static test::FixtureDatabase* s_db;
};

test::FixtureDatabase* TdmSTNTest::s_db = nullptr;

} // namespace

TEST_F(TdmSTNTest, GeneralSetFirstThenTheEntitysThenAnyRow)
{
    TdmSTN stn(s_db->connection());
    EXPECT_FALSE(stn.EscolheAssinaturas(1).has_value());

    linha(7, "Outra", "SSSNNN");
    ASSERT_TRUE(stn.EscolheAssinaturas(1).has_value());
    EXPECT_EQ(stn.EscolheAssinaturas(1)->nome[0], QStringLiteral("Outra"));
    EXPECT_EQ(stn.EscolheAssinaturas(1)->regiao(), 3);

    linha(1, "Entidade", "SSSSSN");
    EXPECT_EQ(stn.EscolheAssinaturas(1)->nome[0], QStringLiteral("Entidade"));
    EXPECT_EQ(stn.EscolheAssinaturas(1)->regiao(), 5);

    linha(0, "Geral", "SNSNNS");
    const auto geral = stn.EscolheAssinaturas(1);
    EXPECT_EQ(geral->nome[0], QStringLiteral("Geral"));
    EXPECT_EQ(geral->cpf[2], QStringLiteral("111.222.333-44"));
    EXPECT_FALSE(geral->assina[1]);
    EXPECT_EQ(geral->regiao(), 6);
}
