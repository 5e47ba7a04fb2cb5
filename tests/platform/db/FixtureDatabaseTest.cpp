#include <memory>
#include <vector>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/FixtureDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

using namespace volda;
using namespace volda::db;

namespace {

qint64 firstValue(Connection& c, const char* sql)
{
    Transaction tr(c);
    Statement st(tr, sql);
    st.open();
    EXPECT_TRUE(st.next()) << sql;
    const qint64 n = st.int64(0);
    st.close();
    tr.commit();
    return n;
}

qint64 forcedWrites(Connection& c)
{
    return firstValue(c, "SELECT MON$FORCED_WRITES FROM MON$DATABASE");
}

} // namespace

TEST(CreateDatabase, ForcedWritesAsAsked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const bool asked : {true, false}) {
        ConnectionParams p;
        p.database = dir.filePath(asked ? QStringLiteral("SYNC.FDB") : QStringLiteral("ASYNC.FDB"));
        auto created = Connection::createDatabase(p, 8192, QStringLiteral("WIN1252"), asked);
        created->close();
        auto opened = Connection::open(p);
        EXPECT_EQ(forcedWrites(*opened), asked ? 1 : 0);
    }
}

// The schema runs once per set of options; every fixture is a fresh copy
// of the template, taken while nothing holds it, that a test may change
// freely. No copy syncs its writes.
TEST(FixtureDatabaseCopies, EachFixtureIsAFreshDatabaseOfItsOptions)
{
    struct Case {
        bool runSchema;
        const char* charset;
        int year;
    };
    const Case cases[] = {{true, "UTF8", 2024}, {true, "UTF8", 2024}, {false, "UTF8", 2024},
                          {true, "WIN1252", 2024}, {true, "UTF8", 2023}};
    const char* userTables = "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0";
    const char* marks = "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'FIXTURE_MARK'";
    std::vector<std::unique_ptr<test::FixtureDatabase>> alive;
    for (const Case& c : cases) {
        test::FixtureDatabase::Options o;
        o.runSchema = c.runSchema;
        o.charset = QString::fromLatin1(c.charset);
        o.year = c.year;
        auto& f = *alive.emplace_back(std::make_unique<test::FixtureDatabase>(o));
        const QString where = QStringLiteral("%1 %2 %3").arg(c.runSchema).arg(c.charset).arg(c.year);
        SCOPED_TRACE(where.toStdString());

        EXPECT_TRUE(f.path().endsWith(QStringLiteral("ARQ%1/KOLV%1.FDB").arg(c.year))) << f.path().toStdString();
        EXPECT_EQ(forcedWrites(f.connection()), 0);
        EXPECT_EQ(firstValue(f.connection(), userTables) > 0, c.runSchema);
        EXPECT_EQ(firstValue(f.connection(), marks), 0);
        f.exec(QStringLiteral("CREATE TABLE FIXTURE_MARK (N INTEGER)"));
        EXPECT_EQ(firstValue(f.connection(), marks), 1);
    }
}
