/*
 * These tests cover the two lock dates kept per entity in TABEMPRESA: clearing one, moving one
 * forward, and LockDatesGuard, which clears them for a stretch of work and puts them back. Tdm
 * makes the changes on its own connection, and datas() reads the result through the fixture's
 * connection, so a test sees what was really committed. A trigger that can be armed for one entity
 * makes the database itself fail in the middle of clearing.
 */
#include <clocale>
#include <map>

#include <gtest/gtest.h>

#include <QLocale>

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/basedados/LockDatesGuard.h"
#include "shell/basedados/Tdm.h"
#include "support/RecordingMessageDialogs.h"
#include "ShellDbFixture.h"

using namespace volda;
using namespace volda::shell;

namespace {

// A NULL column becomes an invalid QDate, and two invalid dates compare equal, so whole maps can
// be compared before and after.
struct Datas {
    QDate trava;
    QDate travaDiario;
    bool operator==(const Datas&) const = default;
};

// GoogleTest finds this by argument lookup and uses it in failure messages. An invalid date prints
// as nothing: entity 2 at the start shows as "/2024-02-29".
void PrintTo(const Datas& d, std::ostream* os)
{
    *os << d.trava.toString(Qt::ISODate).toStdString() << "/" << d.travaDiario.toString(Qt::ISODate).toStdString();
}

class TravaEntidadeTest : public test::ShellDbSuite {
protected:
    void SetUp() override
    {
        // Dates must not depend on the process locale.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        db().exec("DELETE FROM CADCLI");
        db().exec("INSERT INTO CADCLI (EMPRESA, MEXER) VALUES (1, '2024')");
        db().exec("DELETE FROM TABEMPRESA");
        // The four entities differ on purpose: 1 has both dates, 2 only TRAVADIARIO, 3 only TRAVA,
        // and 4 is marked INCORPORADO, which the guard must leave alone.
        db().exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, TRAVA, TRAVADIARIO, INCORPORADO) "
                  "VALUES (1, 'PREFEITURA', '31.01.2024', '15.01.2024', 'N')");
        db().exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, TRAVA, TRAVADIARIO, INCORPORADO) "
                  "VALUES (2, 'CAMARA', NULL, '29.02.2024', NULL)");
        db().exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, TRAVA, TRAVADIARIO, INCORPORADO) "
                  "VALUES (3, 'FUNDO', '30.06.2024', NULL, 'N')");
        db().exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, TRAVA, TRAVADIARIO, INCORPORADO) "
                  "VALUES (4, 'EXTINTA', '31.12.2020', '31.12.2020', 'S')");
        dm = std::make_unique<Tdm>(contexto(), dialogs, credenciais(), [] { return true; });
    }
    void TearDown() override
    {
        // The empty trigger body disarms what falhaAoLimpar set up, so a forced failure does not
        // reach the next test.
        dm.reset();
        db().exec("CREATE OR ALTER TRIGGER TR_FALHA_TRAVA FOR TABEMPRESA BEFORE UPDATE AS BEGIN END");
    }

    std::map<int, Datas> datas()
    {
        std::map<int, Datas> r;
        // A new transaction for each call, so changes committed since the last call are visible.
        db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, "SELECT EMPRESA, TRAVA, TRAVADIARIO FROM TABEMPRESA");
        st.open();
        while (st.next())
            r[int(st.int64("EMPRESA"))] = {st.date("TRAVA"), st.date("TRAVADIARIO")};
        return r;
    }

    // Makes clearing TRAVA of an entity fail inside the database.
    void falhaAoLimpar(int empresa)
    {
        // Fires only when TRAVA goes from a date to NULL, so writing dates back still works. The
        // number is placed in the text because DDL takes no parameters.
        db().exec(QStringLiteral("CREATE OR ALTER TRIGGER TR_FALHA_TRAVA FOR TABEMPRESA BEFORE UPDATE AS "
                                 "BEGIN IF (NEW.EMPRESA = %1 AND NEW.TRAVA IS NULL AND OLD.TRAVA IS NOT NULL) THEN "
                                 "EXCEPTION VOLDA_FALHA_TESTE; END")
                      .arg(empresa));
    }

    static void SetUpTestSuite()
    {
        ShellDbSuite::SetUpTestSuite();
        // The exception must exist before a trigger body can name it, and CREATE would fail if run
        // a second time, so this is done once for the suite.
        db().exec("CREATE EXCEPTION VOLDA_FALHA_TESTE 'falha de teste'");
        db().exec("CREATE TRIGGER TR_FALHA_TRAVA FOR TABEMPRESA BEFORE UPDATE AS BEGIN END");
    }

    test::RecordingMessageDialogs dialogs;
    std::unique_ptr<Tdm> dm;
};

TEST_F(TravaEntidadeTest, LimpaClearsOnlyTheColumnOfItsMode)
{
    const auto antes = datas();
    dm->LimpaTravaEntidade("TRA", 1);
    auto depois = datas();
    EXPECT_FALSE(depois[1].trava.isValid());
    EXPECT_EQ(depois[1].travaDiario, QDate(2024, 1, 15));

    dm->LimpaTravaEntidade("TDO", 2);
    EXPECT_FALSE(datas()[2].travaDiario.isValid());

    // Other modes and unknown entities change nothing.
    const auto meio = datas();
    dm->LimpaTravaEntidade("XYZ", 3);
    // Modes are matched with their case: "tra" is as unknown as "XYZ".
    dm->LimpaTravaEntidade("tra", 3);
    dm->LimpaTravaEntidade("TRA", 99);
    EXPECT_EQ(datas(), meio);
    EXPECT_EQ(antes.at(3), meio.at(3));
}

TEST_F(TravaEntidadeTest, AjustaSetsOnlyWhenTheStoredDateIsNotLater)
{
    struct Case { int empresa; const char* modo; const char* data; QDate esperada; };
    // A date is stored when the column is NULL or not later than the new one. Entity 3 keeps 30
    // June against 15 January, while entity 1 moves from 15 January to 20 March. Rows are not
    // reset between cases, so their order matters.
    const Case cases[] = {
        {2, "TRA", "31/12/2023", QDate(2023, 12, 31)},   // null: set
        {3, "TRA", "15/01/2024", QDate(2024, 6, 30)},    // stored is later: kept
        {1, "TRA", "31/01/2024", QDate(2024, 1, 31)},    // the same date
        {1, "TDO", "20/03/2024", QDate(2024, 3, 20)},    // earlier stored: moved on
        {3, "TDO", "", QDate()},                          // empty text: nothing
        {3, "XXX", "01/01/2030", QDate(2024, 6, 30)},   // other mode: TRAVA untouched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.modo) + " " + c.data);
        dm->AjustaTravaEntidade(c.modo, c.empresa, QString::fromUtf8(c.data));
        const Datas d = datas()[c.empresa];
        EXPECT_EQ(QString(c.modo) == "TDO" ? d.travaDiario : d.trava, c.esperada);
    }
    // The text must be in day/month/year form; anything else that is not empty is refused.
    EXPECT_THROW(dm->AjustaTravaEntidade("TRA", 1, QStringLiteral("2024-13-45")), std::invalid_argument);
}

TEST_F(TravaEntidadeTest, GuardRestoresTheLocksWhateverFailsInBetween)
{
    const auto antes = datas();
    try {
        // The constructor clears the dates. When the throw below leaves the block, the destructor
        // restores them before the handler is entered.
        LockDatesGuard travas(*dm);
        const auto limpas = datas();
        for (int e : {1, 2, 3}) {
            EXPECT_FALSE(limpas.at(e).trava.isValid()) << e;
            EXPECT_FALSE(limpas.at(e).travaDiario.isValid()) << e;
        }
        EXPECT_EQ(limpas.at(4), antes.at(4));  // incorporated: untouched
        // Another change to the same rows while the dates are cleared must not get in the way of
        // restoring them.
        db().exec("UPDATE TABEMPRESA SET CODAUDESP = EMPRESA WHERE CODAUDESP IS NULL");
        throw std::runtime_error("falha depois de limpar");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(datas(), antes);

    {
        LockDatesGuard travas(*dm);
        // After an explicit restore the destructor still runs at the end of the block; the second
        // comparison checks that the dates stay right.
        travas.restore();
        EXPECT_EQ(datas(), antes);
    }
    EXPECT_EQ(datas(), antes);
}

TEST_F(TravaEntidadeTest, FailureWhileClearingPutsBackWhatWasCleared)
{
    const auto antes = datas();
    falhaAoLimpar(3);  // 1 and 2 are cleared, then 3 fails on TRAVA
    // C++ runs no destructor for an object whose constructor throws, so the constructor itself has
    // to put back entities 1 and 2 before the error leaves it.
    EXPECT_THROW(LockDatesGuard travas(*dm), db::DbError);
    EXPECT_EQ(datas(), antes);
}

TEST_F(TravaEntidadeTest, RestoreSkipsEntitiesRemovedMeanwhile)
{
    const auto antes = datas();
    {
        LockDatesGuard travas(*dm);
        // Restoring must neither fail on the missing row nor create it again, and the remaining
        // entities must still get their dates.
        db().exec("DELETE FROM TABEMPRESA WHERE EMPRESA = 2");
    }
    auto depois = datas();
    EXPECT_EQ(depois.count(2), 0u);
    EXPECT_EQ(depois.at(1), antes.at(1));
    EXPECT_EQ(depois.at(3), antes.at(3));
}

} // namespace
