/*
 * Checks how national categories (CATEC_STN) are given to personnel commitments: which commitments
 * are offered, how an edit or a fill spreads through the shown category, and what a save stores.
 * Two databases, built once and shared by the tests, supply the commitments and the chart of
 * accounts. Each test gets a MapeamentoCategoriasStn from mapa(), calls abre() to load it and then
 * works on the category being shown. Results are read back from the object, from the table through
 * catecStn() and from the recorded dialogs.
 */
#include <gtest/gtest.h>

#include "platform/db/ScriptRunner.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "reports/personnel/CategoriasStn.h"
#include "support/FixtureDatabase.h"
#include "support/RecordingMessageDialogs.h"

using namespace volda;
using namespace volda::reports::pessoal;

namespace {

// Personnel commitments of classified and unclassified sub-elements, and a
// chart-of-accounts database naming two national categories of 2024.
class CategoriasStnTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_atual = new test::FixtureDatabase();
        test::FixtureDatabase::Options o;
        o.runSchema = false;
        // Both databases have a TABCATEC, but with different columns: UF, ANO, CATEC and DESCRICAO
        // here, CATEC and NOME in s_atual. The chart therefore lives in a database of its own,
        // built from its own script.
        s_pcasp = new test::FixtureDatabase(o);
        db::ScriptRunner(s_pcasp->connection()).runFile(QStringLiteral(VOLDA_DB_DIR "/pcasp/010_tabcatec.sql"));
        // The rows differ in year: only the 2024 one belongs to the exercise that mapa() asks for.
        for (const char* s : {"INSERT INTO TABCATEC (UF, ANO, CATEC, DESCRICAO) VALUES ('ZZ', '2024', '3190940100', "
                              "'INDENIZAÇÕES TRABALHISTAS')",
                              "INSERT INTO TABCATEC (UF, ANO, CATEC, DESCRICAO) VALUES ('ZZ', '2023', '3190050200', "
                              "'OUTRO EXERCÍCIO')"})
            s_pcasp->exec(QString::fromUtf8(s));
        s_atual->exec(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA) VALUES (1, 1, 'N')"));
        const char* categorias[][2] = {{"3.1.90.05.02", "AUXÍLIO A"}, {"3.1.90.05.01", "CLASSIFICADO"},
                                       {"3.1.90.91.04", "SENTENÇAS"}, {"3.1.90.11.01", "VENCIMENTOS"}};
        for (const auto& c : categorias)
            s_atual->exec(QStringLiteral("INSERT INTO TABCATEC (CATEC, NOME) VALUES ('%1', '%2')")
                              .arg(QString::fromLatin1(c[0]), QString::fromUtf8(c[1])));
        // (pk, number, amount, category, national category)
        const char* empenhos[][5] = {
            {"1", "30", "100", "3.1.90.05.02", "3.1.90.94.01"}, {"2", "10", "200", "3.1.90.05.02", ""},
            {"3", "20", "0", "3.1.90.05.02", ""},               {"4", "40", "300", "3.1.90.05.01", ""},
            {"5", "50", "400", "3.1.90.91.04", ""},             {"6", "60", "500", "3.1.90.11.01", ""},
        };
        // An empty last field is stored as NULL, not as an empty string, so commitments 2 to 6
        // start without a national category and only commitment 1 has one.
        for (const auto& e : empenhos)
            s_atual->exec(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, VADEM, CATEC, CATEC_STN) "
                                         "VALUES (%1, %2, 1, %3, '%4', %5)")
                              .arg(QString::fromLatin1(e[0]), QString::fromLatin1(e[1]), QString::fromLatin1(e[2]),
                                   QString::fromLatin1(e[3]),
                                   *e[4] ? QStringLiteral("'%1'").arg(QString::fromLatin1(e[4])) : QStringLiteral("NULL")));
    }
    static void TearDownTestSuite()
    {
        delete s_atual;
        delete s_pcasp;
    }

    // The chart's connection is handed over as a callback that captures this fixture, so the
    // returned object must not outlive the test.
    MapeamentoCategoriasStn mapa()
    {
        return MapeamentoCategoriasStn(s_atual->connection(), [this]() -> db::Connection& {
            ++aberturasPcasp;
            return s_pcasp->connection();
        }, dialogos, 2024);
    }

    // Reads the stored value in a transaction of its own, so edits still held in memory do not
    // show. A NULL comes back as empty text, while a missing row gives "?" and cannot pass for an
    // unclassified commitment.
    static QString catecStn(int pk)
    {
        db::Transaction tr(s_atual->connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("SELECT CATEC_STN FROM DESPES WHERE PKEMP = :PK"));
        st.bind(QStringLiteral("PK"), pk);
        st.open();
        return st.next() ? st.text(0).trimmed() : QStringLiteral("?");
    }

    test::RecordingMessageDialogs dialogos;
    int aberturasPcasp = 0;
    // Shared by the whole suite, so what one test saves is seen by the next; dialogos, in
    // contrast, starts empty for each test.
    static inline test::FixtureDatabase* s_atual = nullptr;
    static inline test::FixtureDatabase* s_pcasp = nullptr;
};

} // namespace

TEST_F(CategoriasStnTest, CandidatesAreUnclassifiedPersonnelCommitmentsWithAnAmount)
{
    auto m = mapa();
    m.abre();
    ASSERT_EQ(m.categorias().size(), 2u);
    EXPECT_EQ(m.categorias()[0].catec, QStringLiteral("3.1.90.05.02"));
    EXPECT_EQ(m.categorias()[0].titco, QStringLiteral("AUXÍLIO A"));
    EXPECT_EQ(m.categorias()[1].catec, QStringLiteral("3.1.90.91.04"));
    // The first category is shown, by commitment number; the amount-less
    // commitment is not a candidate.
    auto e = m.empenhos();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0]->nempg, QStringLiteral("10"));
    // Commitment 30 is listed although it already has a national category. Its 3.1.90.94.01
    // becomes 31909401 without dots, while the chart row is 3190940100, so the lookup has to allow
    // for the two trailing zeros.
    EXPECT_EQ(e[1]->nempg, QStringLiteral("30"));
    // The national category is named from the chart of accounts of the
    // exercise, without its dots.
    EXPECT_EQ(e[1]->descricao, QStringLiteral("INDENIZAÇÕES TRABALHISTAS"));
    EXPECT_TRUE(e[0]->descricao.isEmpty());
    m.escolheCategoria(1);
    ASSERT_EQ(m.empenhos().size(), 1u);
    EXPECT_EQ(m.empenhos()[0]->nempg, QStringLiteral("50"));
}

TEST_F(CategoriasStnTest, FillingReachesTheShownCategoryOnlyAndSavingStoresIt)
{
    auto m = mapa();
    m.abre();
    // Index 0 counts within the shown category in number order, so this is commitment 10, whose
    // key is 2.
    m.defineCatecStn(0, QStringLiteral("3.1.90.94.01"));
    m.PREENCHER_CATEC_STN(QStringLiteral("INDENIZAÇÕES TRABALHISTAS"));
    for (const EmpenhoStn* e : m.empenhos()) {
        EXPECT_EQ(e->catecStn, QStringLiteral("3.1.90.94.01"));
        EXPECT_EQ(e->descricao, QStringLiteral("INDENIZAÇÕES TRABALHISTAS"));
    }
    // Nothing reaches the database before saving.
    EXPECT_EQ(catecStn(2), QString());
    ASSERT_TRUE(m.SALVA_BANCO());
    EXPECT_EQ(catecStn(2), QStringLiteral("3.1.90.94.01"));
    EXPECT_EQ(catecStn(1), QStringLiteral("3.1.90.94.01"));
    EXPECT_EQ(catecStn(5), QString());  // another category
    EXPECT_EQ(catecStn(4), QString());  // classified by the layouts
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.shown()[0].text, QStringLiteral("Salvo com sucesso!"));
    // Saving without changes still says so.
    EXPECT_TRUE(m.SALVA_BANCO());
    EXPECT_EQ(dialogos.shown().back().text, QStringLiteral("Salvo com sucesso!"));
    // Puts back the NULL that the other tests expect in the shared database. Commitment 1 needs no
    // reset, because the saved value equals the one it was inserted with.
    s_atual->exec(QStringLiteral("UPDATE DESPES SET CATEC_STN = NULL WHERE PKEMP = 2"));
}

TEST_F(CategoriasStnTest, AFailedSaveStoresNothingAndKeepsTheEdits)
{
    auto m = mapa();
    m.abre();
    m.defineCatecStn(0, QStringLiteral("3.1.90.94.01.00.00.00.00.00.00.00.00.00"));  // wider than the column
    m.escolheCategoria(1);
    // This edit is valid by itself and belongs to another category. It shows that one save covers
    // the edits of both categories, and that the failure of the first keeps this one from being
    // stored too.
    m.defineCatecStn(0, QStringLiteral("3.1.90.94.03"));
    EXPECT_FALSE(m.SALVA_BANCO());
    // The caption, then the cause in Portuguese, in an error box.
    EXPECT_TRUE(dialogos.shown().back().text.startsWith(QStringLiteral("Erro ao tentar salvar!\n")));
    EXPECT_GT(dialogos.shown().back().text.size(), QStringLiteral("Erro ao tentar salvar!\n").size());
    EXPECT_EQ(dialogos.shown().back().type, ui::DialogType::Error);
    EXPECT_EQ(catecStn(5), QString());
    // Category 1 is still the one shown, so index 0 is commitment 50, with its unsaved value kept
    // for another attempt.
    EXPECT_EQ(m.empenhos()[0]->catecStn, QStringLiteral("3.1.90.94.03"));
}
