#include <atomic>

#include <gtest/gtest.h>

#include "support/FixtureDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/StatementCanceller.h"
#include "platform/db/Transaction.h"

using namespace volda;
using namespace volda::db;

namespace {

// Billions of rows: a query no test would see the end of.
const char* const kEndless = "SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D";

} // namespace

// A stop asked for while one long query runs ends that query, and the
// connection goes on serving; once disarmed nothing more is cancelled.
TEST(StatementCanceller, AStopEndsTheRunningQueryUntilDisarmed)
{
    test::FixtureDatabase::Options o;
    o.runSchema = false;
    test::FixtureDatabase fixture(o);
    auto connection = Connection::open(fixture.params());

    std::atomic<bool> stop{true};
    StatementCanceller canceller(*connection, [&] { return stop.load(); });
    {
        Transaction tr(*connection, Transaction::Mode::ReadOnly);
        Statement st(tr, QString::fromLatin1(kEndless));
        try {
            st.open();
            st.next();
            FAIL() << "the query ran to its end";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.isCancelled()) << e.what();
            EXPECT_FALSE(e.isConnectionLost());
        }
    }

    // Disarmed while the stop still stands: a query runs to its end.
    canceller.disarm();
    Transaction tr(*connection, Transaction::Mode::ReadOnly);
    Statement st(tr, "SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B");
    st.open();
    ASSERT_TRUE(st.next());
    EXPECT_GT(st.int64(0), 0);
}
