#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "support/FixtureDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

using namespace volda;
using namespace volda::db;

// Another user holding a row: a second attachment of the same process keeps
// an update uncommitted. The waiting side gives up after its lock timeout
// instead of hanging, with an error that says it met a lock.
TEST(LockTimeout, AWaitForARowHeldByAnotherUserIsBounded)
{
    test::FixtureDatabase::Options o;
    o.runSchema = false;
    test::FixtureDatabase fixture(o);
    fixture.exec("CREATE TABLE TABEMPRESA (EMPRESA INTEGER NOT NULL PRIMARY KEY, TRAVA DATE)");
    fixture.exec("INSERT INTO TABEMPRESA (EMPRESA) VALUES (1)");

    auto other = Connection::open(fixture.params());
    Transaction holding(*other);
    Statement hold(holding, "UPDATE TABEMPRESA SET TRAVA = CURRENT_DATE WHERE EMPRESA = 1");
    hold.execute();

    ConnectionParams p = fixture.params();
    p.lockTimeoutSeconds = 2;
    auto mine = Connection::open(p);
    Transaction tr(*mine);
    Statement st(tr, "UPDATE TABEMPRESA SET TRAVA = NULL WHERE EMPRESA = 1");
    const auto start = std::chrono::steady_clock::now();
    try {
        st.execute();
        FAIL() << "updated a row another attachment holds";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.what();
        EXPECT_FALSE(e.isConnectionLost());
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    // It did wait; the engine counts the time-out in one-second ticks.
    EXPECT_GE(waited, std::chrono::milliseconds(700));
    EXPECT_LT(waited, std::chrono::seconds(8));

    // Once the other user lets go, the same update goes through.
    holding.rollback();
    Transaction again(*mine);
    Statement st2(again, "UPDATE TABEMPRESA SET TRAVA = NULL WHERE EMPRESA = 1");
    EXPECT_NO_THROW(st2.execute());
}

// A snapshot sees the database as it was when it started: rows another user
// commits meanwhile stay out of every later read, where a read-committed
// transaction takes them in; and it cannot overwrite a row changed since.
// A read-only snapshot sees the same and writes nothing.
TEST(Snapshot, LaterReadsSeeTheDatabaseAsItWasWhenTheTransactionStarted)
{
    test::FixtureDatabase::Options o;
    o.runSchema = false;
    test::FixtureDatabase fixture(o);
    fixture.exec("CREATE TABLE CADLIC (NUMLIC INTEGER NOT NULL PRIMARY KEY, ENVIADO CHAR(1))");
    fixture.exec("INSERT INTO CADLIC (NUMLIC) VALUES (1)");

    const auto count = [](Transaction& tr) {
        Statement st(tr, "SELECT COUNT(*) FROM CADLIC");
        st.execute();
        return st.int64(0);
    };
    auto mine = Connection::open(fixture.params());
    Transaction snapshot(*mine, Transaction::Mode::Snapshot);
    Transaction readOnly(*mine, Transaction::Mode::ReadOnlySnapshot);
    Transaction committed(*mine);
    EXPECT_EQ(count(snapshot), 1);
    EXPECT_EQ(count(readOnly), 1);
    EXPECT_EQ(count(committed), 1);

    auto other = Connection::open(fixture.params());
    {
        Transaction tr(*other);
        Statement(tr, "INSERT INTO CADLIC (NUMLIC) VALUES (2)").execute();
        Statement(tr, "UPDATE CADLIC SET ENVIADO = 'N' WHERE NUMLIC = 1").execute();
        tr.commit();
    }
    EXPECT_EQ(count(snapshot), 1);
    EXPECT_EQ(count(readOnly), 1);
    EXPECT_EQ(count(committed), 2);
    Statement mark(snapshot, "UPDATE CADLIC SET ENVIADO = 'S' WHERE NUMLIC = 1");
    EXPECT_THROW(mark.execute(), DbError);
    Statement write(readOnly, "INSERT INTO CADLIC (NUMLIC) VALUES (3)");
    EXPECT_THROW(write.execute(), DbError);
}

// A table held against writers (protected read): refused at once, without
// waiting out the lock time-out, while another user's write to it is
// uncommitted; once held, no other user writes the table until it ends,
// while reads and writes of other tables go on.
TEST(HoldAgainstWriters, NoWriteOfTheTableGetsInWhileItIsHeld)
{
    test::FixtureDatabase::Options o;
    o.runSchema = false;
    test::FixtureDatabase fixture(o);
    fixture.exec("CREATE TABLE DIARIO (SEQ INTEGER)");
    fixture.exec("CREATE TABLE OUTRA (SEQ INTEGER)");
    fixture.exec("INSERT INTO DIARIO (SEQ) VALUES (1)");
    // A hold that waited would take this attachment's 10 s; the other's
    // writes give up after 1 s.
    ConnectionParams p = fixture.params();
    p.lockTimeoutSeconds = 10;
    auto mine = Connection::open(p);
    p.lockTimeoutSeconds = 1;
    auto other = Connection::open(p);
    const auto write = [](Transaction& tr, const char* table) {
        Statement st(tr, QStringLiteral("INSERT INTO %1 (SEQ) VALUES (2)").arg(QLatin1String(table)));
        st.execute();
    };

    {
        Transaction writing(*other);
        write(writing, "DIARIO");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_THROW(Transaction::holdingAgainstWriters(*mine, QStringLiteral("DIARIO")), DbError);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        writing.rollback();
    }

    const auto held = Transaction::holdingAgainstWriters(*mine, QStringLiteral("DIARIO"));
    {
        Transaction writing(*other);
        EXPECT_NO_THROW(write(writing, "OUTRA"));
        Statement read(writing, "SELECT COUNT(*) FROM DIARIO");
        read.execute();
        EXPECT_EQ(read.int64(0), 1);
        try {
            write(writing, "DIARIO");
            ADD_FAILURE() << "wrote a table held against writers";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.isLockConflict()) << e.what();
        }
        writing.rollback();
    }
    held->commit();
    Transaction after(*other);
    EXPECT_NO_THROW(write(after, "DIARIO"));
}
