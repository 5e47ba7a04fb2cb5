#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/MemTable.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "support/FixtureDatabase.h"

using namespace volda;
using namespace volda::db;

namespace {

class MemTableTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::FixtureDatabase::Options o;
        o.runSchema = false;
        s_db = std::make_unique<test::FixtureDatabase>(o);
        s_db->exec(QStringLiteral("CREATE TABLE ORGAO (COD INTEGER NOT NULL PRIMARY KEY, "
                                  "NOME VARCHAR(60), SIGLA CHAR(4), VALOR NUMERIC(15,2), INICIO DATE, "
                                  "OBS BLOB SUB_TYPE TEXT, CONSTRAINT CK_VALOR CHECK (VALOR >= 0))"));
    }
    static void TearDownTestSuite() { s_db.reset(); }

    void SetUp() override { reset(); }

    // The three rows every test starts from.
    static void reset()
    {
        s_db->exec(QStringLiteral("DELETE FROM ORGAO"));
        s_db->exec(QStringLiteral("INSERT INTO ORGAO VALUES (1, 'Câmara', 'CM', 10.50, '2024-01-02', 'obs')"));
        s_db->exec(QStringLiteral("INSERT INTO ORGAO VALUES (2, NULL, NULL, NULL, NULL, NULL)"));
        s_db->exec(QStringLiteral("INSERT INTO ORGAO VALUES (3, 'Saúde', 'SA', 0, NULL, NULL)"));
    }

    Connection& conn() { return s_db->connection(); }

    MemTable loaded()
    {
        MemTable t;
        t.loadQuery(conn(), QStringLiteral("SELECT * FROM ORGAO ORDER BY COD"));
        return t;
    }

    // COD:NOME:SIGLA:VALOR rows as stored, for compact expectations.
    QStringList stored()
    {
        Transaction tr(conn(), Transaction::Mode::ReadOnly);
        return storedIn(tr);
    }
    // The same as a transaction sees them.
    static QStringList storedIn(Transaction& tr)
    {
        QStringList out;
        Statement st(tr, QStringLiteral("SELECT COD, NOME, TRIM(SIGLA), VALOR FROM ORGAO ORDER BY COD"));
        st.open();
        while (st.next())
            out << QStringLiteral("%1:%2:%3:%4").arg(st.text(0), st.text(1), st.text(2), st.text(3));
        return out;
    }

    static std::unique_ptr<test::FixtureDatabase> s_db;
};

std::unique_ptr<test::FixtureDatabase> MemTableTest::s_db;

TEST_F(MemTableTest, LoadsColumnsAndRowsFromQuery)
{
    MemTable t = loaded();
    ASSERT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.columnCount(), 6);
    EXPECT_EQ(t.columns()[t.requireColumn(QStringLiteral("valor"))].type, FieldType::Decimal);
    EXPECT_EQ(t.columns()[t.requireColumn(QStringLiteral("SIGLA"))].size, 4);
    EXPECT_TRUE(t.columns()[0].required);
    EXPECT_EQ(t.value(0, QStringLiteral("NOME")).toString(), QStringLiteral("Câmara"));
    EXPECT_EQ(t.value(0, QStringLiteral("VALOR")).toDecimal().toString(), QStringLiteral("10.50"));
    EXPECT_TRUE(t.value(1, QStringLiteral("NOME")).isNull());
    EXPECT_EQ(t.changeCount(), 0);
    EXPECT_THROW(t.value(0, QStringLiteral("NAO_HA")), DbError);
}

TEST_F(MemTableTest, LocateFilterIndexAndCalculatedColumns)
{
    std::vector<Column> cols(3);
    cols[0].name = QStringLiteral("TIPO");
    cols[0].size = 60;
    cols[1].name = QStringLiteral("ID");
    cols[1].size = 60;
    cols[2].name = QStringLiteral("CURTO");
    cols[2].size = 3;
    cols[2].calculated = true;
    MemTable t(cols);
    t.setCalculator([](const MemTable&, MemTable::Row& r) { r[2] = r[1].toString().left(3); });
    t.append({"EMPENHO", "b-2"});
    t.append({"empenho", "A-1"});
    t.append({"RECEITA", Value()});

    EXPECT_EQ(t.value(0, 2).toString(), QStringLiteral("b-2"));
    EXPECT_EQ(t.locate({QStringLiteral("TIPO"), QStringLiteral("ID")}, {"EMPENHO", "a-1"}, true), 1);
    EXPECT_FALSE(t.locate({QStringLiteral("TIPO"), QStringLiteral("ID")}, {"EMPENHO", "a-1"}).has_value());
    EXPECT_EQ(t.locate({QStringLiteral("ID")}, {Value()}), 2);   // Null finds Null

    t.setIndex({QStringLiteral("ID")});
    EXPECT_TRUE(t.value(0, 1).isNull());   // Null sorts first
    EXPECT_EQ(t.value(1, 1).toString(), QStringLiteral("A-1"));
    t.setFilter([](const MemTable&, const MemTable::Row& r) { return !r[1].isNull(); });
    EXPECT_EQ(t.rowCount(), 2);
    t.setValue(0, 1, QStringLiteral("zzz"));   // moves to the end of the view
    EXPECT_EQ(t.value(1, 1).toString(), QStringLiteral("zzz"));
    EXPECT_EQ(t.value(1, 2).toString(), QStringLiteral("zzz"));   // recalculated
    t.setFilter({});
    t.setIndex({});
    EXPECT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.value(0, 0).toString(), QStringLiteral("EMPENHO"));
}

TEST_F(MemTableTest, ValuesAreCoercedToColumnTypes)
{
    MemTable t = loaded();
    t.setValue(0, QStringLiteral("VALOR"), *Decimal::parse(u"1.005"));
    EXPECT_EQ(t.value(0, QStringLiteral("VALOR")).toDecimal().toString(), QStringLiteral("1.01"));
    t.setValue(0, QStringLiteral("SIGLA"), QStringLiteral("ABCDEF"));
    EXPECT_EQ(t.value(0, QStringLiteral("SIGLA")).toString(), QStringLiteral("ABCD"));
    t.setValue(0, QStringLiteral("INICIO"), QStringLiteral("2024-02-29"));
    EXPECT_EQ(t.value(0, QStringLiteral("INICIO")).toDate(), QDate(2024, 2, 29));
    EXPECT_THROW(t.setValue(0, QStringLiteral("COD"), QStringLiteral("abc")), DbError);
}

TEST_F(MemTableTest, ApplyByAllOldValuesIsNullSafe)
{
    MemTable t = loaded();
    // Row 2 has NULL in every column but the key: its WHERE needs IS NULL.
    t.setValue(1, QStringLiteral("NOME"), QStringLiteral("Educação"));
    t.setValue(0, QStringLiteral("VALOR"), *Decimal::parse(u"11.25"));
    t.deleteRow(2);
    t.append({4, "Obras", "OB", Decimal::fromInt(3)});
    EXPECT_EQ(t.changeCount(), 4);

    const int errors = t.applyUpdates(conn(), {QStringLiteral("ORGAO"), MemTable::UpdateMode::WhereAll});
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(t.changeCount(), 0);
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1:Câmara:CM:11.25"), QStringLiteral("2:Educação::"),
                                     QStringLiteral("4:Obras:OB:3.00")}));
}

class MemTableByMode : public MemTableTest, public ::testing::WithParamInterface<MemTable::UpdateMode> {};

INSTANTIATE_TEST_SUITE_P(UpdateModes, MemTableByMode,
                         ::testing::Values(MemTable::UpdateMode::WhereAll, MemTable::UpdateMode::WhereKeyOnly));

TEST_P(MemTableByMode, RowChangedByAnotherUserIsRefusedWhereAllButNotByKey)
{
    const MemTable::UpdateMode mode = GetParam();
    MemTable t = loaded();
    t.setKeyColumns({QStringLiteral("COD")});
    t.setValue(0, QStringLiteral("SIGLA"), QStringLiteral("CAM"));
    s_db->exec(QStringLiteral("UPDATE ORGAO SET NOME = 'Outro' WHERE COD = 1"));

    std::vector<MemTable::ApplyError> seen;
    const int errors = t.applyUpdates(conn(), {QStringLiteral("ORGAO"), mode},
                                      [&](const MemTable::ApplyError& e) {
                                          seen.push_back(e);
                                          return MemTable::ReconcileAction::Skip;
                                      });
    if (mode == MemTable::UpdateMode::WhereAll) {
        EXPECT_EQ(errors, 1);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].kind, MemTable::ChangeKind::Modify);
        EXPECT_EQ(seen[0].error.message(), QStringLiteral("Registro não encontrado ou alterado por outro usuário."));
        EXPECT_EQ(t.changeCount(), 1);   // still pending
        EXPECT_EQ(stored().first(), QStringLiteral("1:Outro:CM:10.50"));
    } else {
        EXPECT_EQ(errors, 0);
        EXPECT_EQ(stored().first(), QStringLiteral("1:Outro:CAM:10.50"));
    }
}

TEST_F(MemTableTest, RefusedRowsGoToCallbackAndOthersAreWritten)
{
    MemTable t = loaded();
    t.append({1, "Duplicado"});                          // primary key
    t.setValue(2, QStringLiteral("VALOR"), Decimal::fromInt(-5));   // check constraint
    t.setValue(1, QStringLiteral("NOME"), QStringLiteral("Cultura"));
    t.deleteRow(0);
    int calls = 0;
    const int errors = t.applyUpdates(conn(), {QStringLiteral("ORGAO")}, [&](const MemTable::ApplyError& e) {
        ++calls;
        EXPECT_FALSE(e.error.codes().empty());
        // Cancel the bad insert, keep the bad edit pending.
        return e.kind == MemTable::ChangeKind::Insert ? MemTable::ReconcileAction::Cancel
                                                      : MemTable::ReconcileAction::Skip;
    });
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("2:Cultura::"), QStringLiteral("3:Saúde:SA:0.00")}));
    EXPECT_EQ(t.changeCount(), 1);   // the refused edit
    EXPECT_EQ(t.rowCount(), 2);
    t.cancelUpdates();
    EXPECT_EQ(t.value(1, QStringLiteral("VALOR")).toDecimal().toString(), QStringLiteral("0.00"));
}

TEST_F(MemTableTest, AllOrNothingRollsBackAndKeepsEveryChange)
{
    MemTable t = loaded();
    t.setValue(0, QStringLiteral("NOME"), QStringLiteral("Nova"));
    t.append({1, "Duplicado"});
    const int errors = t.applyAllOrNothing(conn(), {QStringLiteral("ORGAO")});
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(t.changeCount(), 2);
    EXPECT_EQ(stored().first(), QStringLiteral("1:Câmara:CM:10.50"));

    t.deleteRow(t.rowCount() - 1);   // drop the bad insert; retry succeeds
    EXPECT_EQ(t.applyAllOrNothing(conn(), {QStringLiteral("ORGAO")}), 0);
    EXPECT_EQ(t.changeCount(), 0);
    EXPECT_EQ(stored().first(), QStringLiteral("1:Nova:CM:10.50"));
}

TEST_F(MemTableTest, CallerTransactionRollbackKeepsChangesForRetry)
{
    MemTable t = loaded();
    t.setValue(0, QStringLiteral("NOME"), QStringLiteral("Primeira"));
    t.append({5, "Quinta"});
    {
        Transaction tr(conn());
        EXPECT_EQ(t.applyUpdates(tr, {QStringLiteral("ORGAO")}), 0);
        // Applying again in the same transaction sends nothing twice.
        EXPECT_EQ(t.applyUpdates(tr, {QStringLiteral("ORGAO")}), 0);
        tr.rollback();
    }
    EXPECT_EQ(t.changeCount(), 2);
    Transaction tr(conn());
    EXPECT_EQ(t.applyUpdates(tr, {QStringLiteral("ORGAO")}), 0);
    tr.commit();
    t.mergeApplied();
    EXPECT_EQ(t.changeCount(), 0);
    EXPECT_EQ(stored().first(), QStringLiteral("1:Primeira:CM:10.50"));
    EXPECT_EQ(stored().last(), QStringLiteral("5:Quinta::"));
}

// In the caller's transaction a failed change leaves nothing behind, and a
// batch refused for more failures than maxErrors leaves none of its changes;
// what it did not write stays pending for a retry.
TEST_F(MemTableTest, FailedAndRefusedChangesLeaveNothingInTheCallersTransaction)
{
    const QString camara = QStringLiteral("1:Câmara:CM:10.50");
    const QString vazio = QStringLiteral("2:::");
    const QString saude = QStringLiteral("3:Saúde:SA:0.00");
    const QString copia = QStringLiteral("4:Cópia:CM:1.00");
    struct Case {
        const char* what;
        int maxErrors;
        bool secondCm;   // a fourth row shares SIGLA 'CM'; changes find rows by SIGLA
        std::function<void(MemTable&)> edit;
        int errors;
        QStringList held;   // what the caller's transaction holds afterwards
        int pending;        // changes left after commit and mergeApplied
        QString message;    // of the first failure, when checked
    };
    const Case cases[] = {
        {"0 falhas aceitas: a chave primária recusa e a alteração anterior é desfeita", 0, false,
         [](MemTable& t) {
             t.setValue(0, QStringLiteral("NOME"), QStringLiteral("Nova"));
             t.append({1, "Duplicado"});
         },
         1, {camara, vazio, saude}, 2, {}},
        {"0 falhas aceitas: a alteração que atinge dois registros é desfeita", 0, true,
         [](MemTable& t) { t.setValue(0, QStringLiteral("NOME"), QStringLiteral("Nova")); }, 1,
         {camara, vazio, saude, copia}, 1,
         QStringLiteral("A alteração atingiria mais de um registro e foi desfeita.")},
        {"1 falha aceita, duas recusas: a alteração boa entre elas é desfeita", 1, false,
         [](MemTable& t) {
             t.setValue(1, QStringLiteral("NOME"), QStringLiteral("Cultura"));
             t.setValue(2, QStringLiteral("VALOR"), Decimal::fromInt(-5));   // CK_VALOR
             t.append({1, "Duplicado"});
         },
         2, {camara, vazio, saude}, 3, {}},
        {"1 falha aceita, uma recusa: o resto fica", 1, false,
         [](MemTable& t) {
             t.setValue(1, QStringLiteral("NOME"), QStringLiteral("Cultura"));
             t.setValue(2, QStringLiteral("VALOR"), Decimal::fromInt(-5));
         },
         1, {camara, QStringLiteral("2:Cultura::"), saude}, 1, {}},
        {"sem limite: só a alteração de dois registros é desfeita", -1, true,
         [](MemTable& t) {
             t.setValue(0, QStringLiteral("NOME"), QStringLiteral("Nova"));
             t.setValue(2, QStringLiteral("NOME"), QStringLiteral("Obras"));
         },
         1, {camara, vazio, QStringLiteral("3:Obras:SA:0.00"), copia}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        if (c.secondCm)
            s_db->exec(QStringLiteral("INSERT INTO ORGAO VALUES (4, 'Cópia', 'CM', 1, NULL, NULL)"));
        MemTable t = loaded();
        MemTable::ApplyOptions o{QStringLiteral("ORGAO")};
        if (c.secondCm) {
            t.setKeyColumns({QStringLiteral("SIGLA")});
            o.mode = MemTable::UpdateMode::WhereKeyOnly;
        }
        o.maxErrors = c.maxErrors;
        c.edit(t);

        Transaction tr(conn());
        std::vector<QString> messages;
        const int errors = t.applyUpdates(tr, o, [&](const MemTable::ApplyError& e) {
            messages.push_back(e.error.message());
            return MemTable::ReconcileAction::Skip;
        });
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(storedIn(tr), c.held);
        if (!c.message.isEmpty()) {
            ASSERT_FALSE(messages.empty());
            EXPECT_EQ(messages.front(), c.message);
        }
        tr.commit();
        t.mergeApplied();
        EXPECT_EQ(stored(), c.held);
        EXPECT_EQ(t.changeCount(), c.pending);
    }
}

TEST_F(MemTableTest, KeyOnlyWithoutKeyColumnsIsAnErrorNotAWildUpdate)
{
    MemTable t = loaded();
    t.setValue(0, QStringLiteral("NOME"), QStringLiteral("X"));
    const int errors = t.applyUpdates(conn(), {QStringLiteral("ORGAO"), MemTable::UpdateMode::WhereKeyOnly});
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(stored().first(), QStringLiteral("1:Câmara:CM:10.50"));
}

} // namespace
