#include <clocale>
#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "support/FixtureDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

using namespace volda;
using namespace volda::db;

namespace {

class StatementTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::FixtureDatabase::Options o;
        o.runSchema = false;
        s_db = std::make_unique<test::FixtureDatabase>(o);
        s_db->exec(QStringLiteral(
            "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), COD CHAR(5), "
            "V2 NUMERIC(15,2), V4 NUMERIC(18,4), V0 DECIMAL(9,0), S1 NUMERIC(4,1), "
            "D DATE, TS TIMESTAMP, HR TIME, DBL DOUBLE PRECISION, FLAG BOOLEAN, "
            "MEMO BLOB SUB_TYPE TEXT, BIN BLOB SUB_TYPE BINARY)"));
    }
    static void TearDownTestSuite() { s_db.reset(); }

    void SetUp() override { s_db->exec(QStringLiteral("DELETE FROM T")); }

    Connection& conn() { return s_db->connection(); }

    // Rows 1..count: ID, "linha ID" and ID hundredths.
    void insertRows(int count)
    {
        conn().executeImmediate(
            QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                           "INSERT INTO T (ID, NOME, V2) VALUES (:I, 'linha ' || :I, :I / 100.00); I = I + 1; END END")
                .arg(count));
    }

    static std::unique_ptr<test::FixtureDatabase> s_db;
};

std::unique_ptr<test::FixtureDatabase> StatementTest::s_db;

TEST_F(StatementTest, BadPathGivesDbErrorWithFirebirdCodes)
{
    QTemporaryDir dir;
    ConnectionParams p;
    p.database = dir.filePath(QStringLiteral("nao_existe/KOLV2024.FDB"));
    try {
        Connection::open(p);
        FAIL() << "opened a missing database";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.codes().empty());
        EXPECT_NE(e.errorCode(), 0);
        EXPECT_TRUE(e.hasCode(e.codes().front()));
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_NE(e.sqlCode(), 0);
    }
}

TEST_F(StatementTest, SqlErrorCarriesCodesAndStatement)
{
    Transaction tr(conn());
    const QString sql = QStringLiteral("SELECT NAO_EXISTE FROM T");
    try {
        Statement st(tr, sql);
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.hasCode(335544569));   // dynamic SQL error
        EXPECT_TRUE(e.hasCode(335544578));   // column unknown
        EXPECT_EQ(e.sqlCode(), -206);
        EXPECT_EQ(e.sql(), sql);
        EXPECT_TRUE(e.message().toUpper().contains(QLatin1String("COLUMN UNKNOWN"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u'\n'));
    }
}

TEST_F(StatementTest, ConstraintViolationCodes)
{
    conn().executeImmediate(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
    try {
        conn().executeImmediate(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.hasCode(335544665)) << e.message().toStdString();   // unique key
        EXPECT_TRUE(e.message().toUpper().contains(QLatin1String("PRIMARY")));
    }
}

TEST_F(StatementTest, ParametersByNameAndIndexIncludingRepeatedNames)
{
    Transaction tr(conn());
    Statement ins(tr, QStringLiteral("INSERT INTO T (ID, NOME, COD) VALUES (:ID, ?, :Cod)"));
    EXPECT_EQ(ins.parameterCount(), 3);
    EXPECT_EQ(ins.parameterNames(), (QStringList{QStringLiteral("ID"), QStringLiteral("COD")}));
    ins.bind(QStringLiteral("id"), 1).bind(1, QStringLiteral("um")).bind(QStringLiteral(":COD"), "A");
    EXPECT_EQ(ins.execute(), 1);
    // Re-executed with new values; a parameter left alone keeps its value.
    ins.bind(QStringLiteral("ID"), 2).bind(1, QStringLiteral("dois"));
    EXPECT_EQ(ins.execute(), 1);
    EXPECT_THROW(ins.bind(QStringLiteral("NAO_HA"), 1), DbError);
    EXPECT_THROW(ins.bind(7, 1), DbError);

    // A name in a string or comment is no parameter.
    Statement sel(tr, QStringLiteral("SELECT ID, NOME, ':X' AS LIT FROM T /* :Y */ "
                                     "WHERE COD = :C AND (ID = :I OR :I IS NULL) -- :Z\n ORDER BY ID"));
    EXPECT_EQ(sel.parameterNames(), (QStringList{QStringLiteral("C"), QStringLiteral("I")}));
    sel.bind(QStringLiteral("C"), "A").bind(QStringLiteral("I"), 2);
    sel.open();
    ASSERT_TRUE(sel.next());
    EXPECT_EQ(sel.int64(QStringLiteral("id")), 2);
    EXPECT_EQ(sel.text(1), QStringLiteral("dois"));
    EXPECT_EQ(sel.text(QStringLiteral("LIT")), QStringLiteral(":X"));
    EXPECT_FALSE(sel.next());
    sel.bindNull(QStringLiteral("I"));
    sel.open();
    int n = 0;
    while (sel.next())
        ++n;
    EXPECT_EQ(n, 2);
}

TEST_F(StatementTest, NullsReadAsNullAndEmptyValues)
{
    Transaction tr(conn());
    Statement ins(tr, QStringLiteral("INSERT INTO T (ID, NOME, V2, D, MEMO, FLAG) VALUES (?, ?, ?, ?, ?, ?)"));
    ins.bind(0, 1).bindNull(1).bindNull(2).bind(3, QDate()).bind(4, Value()).bindNull(5);
    ins.execute();
    Statement sel(tr, QStringLiteral("SELECT NOME, V2, D, MEMO, FLAG, TS FROM T"));
    sel.open();
    ASSERT_TRUE(sel.next());
    for (int c = 0; c < 6; ++c) {
        EXPECT_TRUE(sel.isNull(c)) << c;
        EXPECT_TRUE(sel.value(c).isNull()) << c;
    }
    EXPECT_EQ(sel.text(QStringLiteral("NOME")), QString());
    EXPECT_TRUE(sel.decimal(QStringLiteral("V2")).isZero());
    EXPECT_FALSE(sel.date(QStringLiteral("D")).isValid());
}

struct DecimalCase {
    const char* column;
    const char* text;
    int scale;
};

TEST_F(StatementTest, DecimalsKeepExactValueAndColumnScale)
{
    const DecimalCase cases[] = {
        {"V2", "0.01", 2},
        {"V2", "-1234567890123.45", 2},
        {"V2", "-0.10", 2},
        {"V4", "99999999999999.9999", 4},
        {"V4", "-0.0001", 4},
        {"V0", "-123456789", 0},
        {"S1", "-999.9", 1},
        {"S1", "0.0", 1},
    };
    Transaction tr(conn());
    int id = 0;
    for (const auto& c : cases) {
        const QString col = QString::fromLatin1(c.column);
        const Decimal v = *Decimal::parse(QString::fromLatin1(c.text));
        Statement ins(tr, QStringLiteral("INSERT INTO T (ID, %1) VALUES (?, ?)").arg(col));
        ins.bind(0, ++id).bind(1, v);
        ins.execute();
        Statement sel(tr, QStringLiteral("SELECT %1 FROM T WHERE ID = ?").arg(col));
        sel.bind(0, id);
        sel.execute();
        const Value got = sel.value(0);
        ASSERT_EQ(got.kind(), c.scale > 0 ? Value::Kind::Decimal : Value::Kind::Int64) << c.text;
        EXPECT_EQ(got.toDecimal().toString(), QString::fromLatin1(c.text)) << c.column;
        EXPECT_EQ(sel.columns()[0].scale, c.scale);
        EXPECT_EQ(sel.columns()[0].type, c.scale > 0 ? FieldType::Decimal : FieldType::Integer);
    }
    // A value with more places than the column is rounded by the server,
    // a value too big is refused.
    Statement ins(tr, QStringLiteral("INSERT INTO T (ID, S1) VALUES (100, ?)"));
    ins.bind(0, *Decimal::parse(u"1.25"));
    ins.execute();
    Statement big(tr, QStringLiteral("INSERT INTO T (ID, S1) VALUES (101, ?)"));
    big.bind(0, Decimal::fromInt(100000));
    EXPECT_THROW(big.execute(), DbError);
    Statement sel(tr, QStringLiteral("SELECT S1 FROM T WHERE ID = 100"));
    sel.execute();
    EXPECT_EQ(sel.decimal(0).toString(), QStringLiteral("1.3"));
}

// A DOUBLE amount reads as the digits it prints (its shortest round-trip
// text), rounded half away from zero on those digits, at 10 places unless
// they do not fit; what has no exact form at the scale asked is an error,
// never 0.
struct DoubleCase {
    const char* what;
    double value;
    const char* plain;   // toDecimal() / decimal(col); nullptr: does not convert
    const char* cents;   // toDecimal(2) / decimal(col, 2); nullptr: does not convert
};

const DoubleCase kDoubleCases[] = {
    {"soma binária", 0.1 + 0.2, "0.3000000000", "0.30"},
    {"acima de 922 milhões", 922337203.69, "922337203.69", "922337203.69"},
    {"negativo", -922337203.69, "-922337203.69", "-922337203.69"},
    {"meio centavo pelo texto, não pelo binário", -1234.565, "-1234.5650000000", "-1234.57"},
    {"meio centavo positivo", 2.675, "2.6750000000", "2.68"},
    {"centavo em 10^13", 1e13 + 0.01, "10000000000000.01", "10000000000000.01"},
    {"10^15 + 0,01 é 10^15 em binário", 1e15 + 0.01, "1000000000000000", "1000000000000000.00"},
    {"cabe só sem casas", 9.2e18, "9200000000000000000", nullptr},
    {"pequeno demais para 10 casas", 1e-20, "0.0000000000", "0.00"},
    {"grande demais", 1e300, nullptr, nullptr},
    {"negativo grande demais", -1e300, nullptr, nullptr},
    {"NaN", std::numeric_limits<double>::quiet_NaN(), nullptr, nullptr},
    {"infinito", std::numeric_limits<double>::infinity(), nullptr, nullptr},
};

TEST(ValueTest, DoublesBecomeDecimalsThroughTheirShortestText)
{
    for (const DoubleCase& c : kDoubleCases) {
        SCOPED_TRACE(c.what);
        const Value v(c.value);
        bool ok = false;
        const Decimal plain = v.toDecimal(&ok);
        EXPECT_EQ(ok, c.plain != nullptr);
        if (c.plain) {
            EXPECT_EQ(plain.toString(), QString::fromLatin1(c.plain));
        }
        ok = false;
        const Decimal cents = v.toDecimal(2, &ok);
        EXPECT_EQ(ok, c.cents != nullptr);
        if (c.cents) {
            EXPECT_EQ(cents.toString(), QString::fromLatin1(c.cents));
        }
    }
    // A scale the units do not fit: 922337203.69 has no 10-place form in 64 bits.
    bool ok = true;
    Value(922337203.69).toDecimal(10, &ok);
    EXPECT_FALSE(ok);
    // Exact kinds are rescaled the same way.
    EXPECT_EQ(Value(*Decimal::parse(u"-0.125")).toDecimal(2).toString(), QStringLiteral("-0.13"));
    EXPECT_EQ(Value(QStringLiteral("7")).toDecimal(2).toString(), QStringLiteral("7.00"));
}

TEST_F(StatementTest, DoubleColumnsReadAsDecimalsOrFailNamingTheColumn)
{
    Transaction tr(conn());
    int id = 0;
    for (const DoubleCase& c : kDoubleCases) {
        if (!std::isfinite(c.value))
            continue;   // the server stores no NaN or infinity
        SCOPED_TRACE(c.what);
        Statement ins(tr, QStringLiteral("INSERT INTO T (ID, DBL) VALUES (?, ?)"));
        ins.bind(0, ++id).bind(1, c.value);
        ins.execute();
        Statement sel(tr, QStringLiteral("SELECT DBL FROM T WHERE ID = ?"));
        sel.bind(0, id);
        sel.execute();
        ASSERT_EQ(sel.columns()[0].type, FieldType::Double);
        const auto check = [&](const char* expected, auto read) {
            if (expected) {
                EXPECT_EQ(read().toString(), QString::fromLatin1(expected));
                return;
            }
            try {
                read();
                ADD_FAILURE() << "read without an error";
            } catch (const DbError& e) {
                EXPECT_TRUE(e.message().contains(QLatin1String("coluna DBL"))) << e.message().toStdString();
            }
        };
        check(c.plain, [&] { return sel.decimal(QStringLiteral("DBL")); });
        check(c.cents, [&] { return sel.decimal(QStringLiteral("DBL"), 2); });
    }
    // NUMERIC columns read at another scale round half away from zero.
    Statement sel(tr, QStringLiteral("SELECT CAST(-2.675 AS NUMERIC(9,3)) AS N FROM RDB$DATABASE"));
    sel.execute();
    EXPECT_EQ(sel.decimal(QStringLiteral("N"), 2).toString(), QStringLiteral("-2.68"));
    EXPECT_EQ(sel.decimal(QStringLiteral("N")).toString(), QStringLiteral("-2.675"));
}

TEST_F(StatementTest, DatesTimesTimestampsAndOtherTypesRoundTrip)
{
    Transaction tr(conn());
    const QDate d(1900, 2, 28);
    const QDateTime ts(QDate(2018, 11, 4), QTime(0, 30, 15, 123));   // a DST gap in Brazil
    const QTime hr(23, 59, 59, 999);
    Statement ins(tr, QStringLiteral("INSERT INTO T (ID, D, TS, HR, DBL, FLAG) VALUES (1, ?, ?, ?, ?, ?)"));
    ins.bind(0, d).bind(1, ts).bind(2, hr).bind(3, 0.25).bind(4, true);
    ins.execute();
    Statement sel(tr, QStringLiteral("SELECT D, TS, HR, DBL, FLAG, CAST(D AS VARCHAR(10)) AS DT FROM T"));
    sel.execute();
    EXPECT_EQ(sel.date(QStringLiteral("D")), d);
    EXPECT_EQ(sel.timestamp(QStringLiteral("TS")).date(), ts.date());
    EXPECT_EQ(sel.timestamp(QStringLiteral("TS")).time(), ts.time());
    EXPECT_EQ(sel.time(QStringLiteral("HR")), hr);
    EXPECT_EQ(sel.dbl(QStringLiteral("DBL")), 0.25);
    EXPECT_TRUE(sel.value(QStringLiteral("FLAG")).toBool());
    EXPECT_EQ(sel.text(QStringLiteral("DT")), QStringLiteral("1900-02-28"));
    EXPECT_EQ(sel.columns()[0].type, FieldType::Date);
    EXPECT_EQ(sel.columns()[1].type, FieldType::Timestamp);
    EXPECT_EQ(sel.columns()[2].type, FieldType::Time);
}

TEST_F(StatementTest, DatesWrittenByTheEngineReadAsTheSameCalendarDays)
{
    // Dates made by the engine itself, not by our encoder: the day count is
    // read without the client library's help.
    Transaction tr(conn());
    const struct { const char* literal; QDate date; } cases[] = {
        {"0001-01-01", QDate(1, 1, 1)},     {"1582-10-15", QDate(1582, 10, 15)},
        {"1858-11-17", QDate(1858, 11, 17)}, {"1900-02-28", QDate(1900, 2, 28)},
        {"2000-02-29", QDate(2000, 2, 29)},  {"2026-12-31", QDate(2026, 12, 31)},
        {"9999-12-31", QDate(9999, 12, 31)},
    };
    for (const auto& c : cases) {
        Statement sel(tr, QStringLiteral("SELECT CAST('%1' AS DATE) FROM RDB$DATABASE").arg(QLatin1String(c.literal)));
        sel.execute();
        EXPECT_EQ(sel.date(0), c.date) << c.literal;
    }
}

TEST_F(StatementTest, PortugueseTextAndBlobsRoundTripInBothCharsets)
{
    const QString nome = QStringLiteral("Prefeitura de São João — Ação, côté ÀÉÎÕÜ ç");
    QString longText;
    for (int i = 0; i < 5000; ++i)
        longText += QStringLiteral("Descrição nº %1; ").arg(i);
    QByteArray bin;
    for (int i = 0; i < 100000; ++i)
        bin.append(char(i * 7));

    {
        Transaction tr(conn());
        Statement ins(tr, QStringLiteral("INSERT INTO T (ID, NOME, COD, MEMO, BIN) VALUES (1, ?, ?, ?, ?)"));
        ins.bind(0, nome.left(40)).bind(1, QStringLiteral("ção")).bind(2, longText).bind(3, bin);
        ins.execute();
        tr.commit();
    }
    for (const char* cs : {"UTF8", "WIN1252"}) {
        ConnectionParams p = s_db->params();
        p.charset = QString::fromLatin1(cs);
        auto c = Connection::open(p);
        Transaction tr(*c, Transaction::Mode::ReadOnly);
        Statement sel(tr, QStringLiteral("SELECT NOME, COD, MEMO, BIN FROM T WHERE NOME = ?"));
        sel.bind(0, nome.left(40));
        sel.open();
        ASSERT_TRUE(sel.next()) << cs;
        EXPECT_EQ(sel.text(QStringLiteral("NOME")), nome.left(40)) << cs;
        EXPECT_EQ(sel.text(QStringLiteral("COD")), QStringLiteral("ção  ")) << cs;   // CHAR keeps its blanks
        EXPECT_EQ(sel.columns()[1].size, 5) << cs;
        EXPECT_EQ(sel.columns()[1].type, FieldType::FixedText);
        EXPECT_EQ(sel.text(QStringLiteral("MEMO")), longText) << cs;
        EXPECT_EQ(sel.columns()[2].type, FieldType::Memo);
        EXPECT_EQ(sel.blob(QStringLiteral("BIN")), bin) << cs;
        EXPECT_EQ(sel.columns()[3].type, FieldType::Blob);
    }
}

TEST_F(StatementTest, TextCastToNoCharsetReadsAsStored)
{
    const QString nome = QStringLiteral("São João — côté ÀÉÎÕÜ ç €");
    {
        Transaction tr(conn());
        Statement ins(tr, QStringLiteral("INSERT INTO T (ID, NOME, COD, V2, D) VALUES (?, ?, ?, 12.5, '2025-03-01')"));
        ins.bind(0, 1).bind(1, nome).bind(2, QStringLiteral("ção")).execute();
        ins.bind(0, 2).bindNull(1).bindNull(2).execute();
        tr.commit();
    }
    ConnectionParams p = s_db->params();
    p.charset = QStringLiteral("UTF8");
    auto c = Connection::open(p);
    Transaction tr(*c, Transaction::Mode::ReadOnly);
    Statement sel(tr, QStringLiteral("SELECT CAST(NOME AS VARCHAR(40) CHARACTER SET NONE), COD, ID, V2, D,"
                                     " CAST(COD AS CHAR(5) CHARACTER SET NONE) FROM T ORDER BY ID"));
    sel.open();
    ASSERT_TRUE(sel.next());
    // The stored cp1252 bytes, read as the same text.
    EXPECT_EQ(sel.textBytes(0).size(), nome.size());
    EXPECT_EQ(sel.text(0), nome);
    EXPECT_EQ(sel.textBytes(5), QByteArrayView("\xE7\xE3o  "));
    EXPECT_EQ(sel.text(5), QStringLiteral("ção  "));
    EXPECT_EQ(sel.text(1), QStringLiteral("ção  "));   // UTF8 CHAR keeps its width in characters
    EXPECT_EQ(sel.int64(2), 1);
    EXPECT_EQ(sel.decimal(3).toString(), QStringLiteral("12.50"));
    EXPECT_EQ(sel.date(4), QDate(2025, 3, 1));
    EXPECT_EQ(sel.text(2), QStringLiteral("1"));
    EXPECT_THROW(sel.textBytes(2), DbError);
    ASSERT_TRUE(sel.next());
    EXPECT_TRUE(sel.text(0).isNull());
    EXPECT_TRUE(sel.textBytes(5).isEmpty());
    EXPECT_FALSE(sel.next());
}

TEST_F(StatementTest, TooLongTextIsRefusedNotCut)
{
    Transaction tr(conn());
    Statement ins(tr, QStringLiteral("INSERT INTO T (ID, COD) VALUES (1, ?)"));
    ins.bind(0, QStringLiteral("ABCDEF"));
    try {
        ins.execute();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.hasCode(335544321)) << e.message().toStdString();   // string truncation
    }
}

TEST_F(StatementTest, LeavingScopeByExceptionRollsBack)
{
    try {
        Transaction tr(conn());
        Statement(tr, QStringLiteral("INSERT INTO T (ID) VALUES (1)")).execute();
        throw std::runtime_error("falha no meio");
    } catch (const std::runtime_error&) {
    }
    {
        Transaction tr(conn());
        Statement(tr, QStringLiteral("INSERT INTO T (ID) VALUES (2)")).execute();
        tr.commit();
        EXPECT_FALSE(tr.isActive());
        EXPECT_THROW(tr.commit(), DbError);
    }
    Transaction tr(conn(), Transaction::Mode::ReadOnly);
    Statement sel(tr, QStringLiteral("SELECT LIST(ID) FROM T"));
    sel.execute();
    EXPECT_EQ(sel.text(0), QStringLiteral("2"));
}

TEST_F(StatementTest, StreamsManyRowsAndStopsCleanlyOnCommit)
{
    insertRows(50000);
    Transaction tr(conn());
    Statement sel(tr, QStringLiteral("SELECT ID, V2 FROM T"));
    sel.open();
    std::int64_t count = 0, sum = 0;
    Decimal total;
    while (sel.next()) {
        ++count;
        sum += sel.int64(0);
        total += sel.decimal(1);
    }
    EXPECT_EQ(count, 50000);
    EXPECT_EQ(sum, std::int64_t(50000) * 50001 / 2);
    EXPECT_EQ(total, Decimal::fromScaled(std::int64_t(50000) * 50001 / 2, 2));
    EXPECT_FALSE(sel.isOpen());

    // Commit while a cursor is open closes it; the statement runs again in a
    // new transaction.
    sel.open();
    ASSERT_TRUE(sel.next());
    tr.commit();
    EXPECT_FALSE(sel.isOpen());
    EXPECT_THROW(sel.next(), DbError);
    tr.start();
    sel.open();
    EXPECT_TRUE(sel.next());
}

// Rows read ahead on the fetching thread come in order, whole, while other
// statements of the transaction run between them; a failed fetch reaches
// the reader after the rows before it; a cursor left open mid-read is
// closed by close, commit or the statement's end without waiting for the
// rest.
TEST_F(StatementTest, RowsReadAheadComeInOrderAndAFailedFetchReachesTheReader)
{
    insertRows(20000);
    Transaction tr(conn());
    Statement lookUp(tr, QStringLiteral("SELECT NOME FROM T WHERE ID = ?"));
    Statement sel(tr, QStringLiteral("SELECT ID, NOME, V2 FROM T ORDER BY ID"));
    sel.openReadAhead();
    std::int64_t expected = 0;
    while (sel.next()) {
        ++expected;
        ASSERT_EQ(sel.int64(0), expected);
        ASSERT_EQ(sel.text(1), QStringLiteral("linha %1").arg(expected));
        ASSERT_EQ(sel.decimal(2), Decimal::fromScaled(expected, 2));
        if (expected % 1000 == 0) {
            lookUp.bind(0, expected / 2);
            lookUp.execute();
            ASSERT_EQ(lookUp.text(0), QStringLiteral("linha %1").arg(expected / 2));
        }
    }
    EXPECT_EQ(expected, 20000);
    EXPECT_FALSE(sel.isOpen());

    Statement failing(tr, QStringLiteral("SELECT ID, 1 / (ID - 15000) FROM T ORDER BY ID"));
    failing.openReadAhead();
    std::int64_t read = 0;
    const auto readAll = [&] {
        while (failing.next())
            ASSERT_EQ(failing.int64(0), ++read);
    };
    EXPECT_THROW(readAll(), DbError);
    EXPECT_LT(read, 15000);
    failing.close();

    for (const auto stop : {+[](Statement& st, Transaction&) { st.close(); },
                            +[](Statement&, Transaction& t) { t.commit(); }}) {
        if (!tr.isActive())
            tr.start();
        Statement partly(tr, QStringLiteral("SELECT ID FROM T ORDER BY ID"));
        partly.openReadAhead();
        for (int i = 1; i <= 100; ++i) {
            ASSERT_TRUE(partly.next());
            ASSERT_EQ(partly.int64(0), i);
        }
        stop(partly, tr);
        EXPECT_FALSE(partly.isOpen());
    }
    tr.start();
    {
        Statement dropped(tr, QStringLiteral("SELECT ID FROM T"));
        dropped.openReadAhead();
        ASSERT_TRUE(dropped.next());
    }
    // The connection is free for the next statement.
    Statement count(tr, QStringLiteral("SELECT COUNT(*) FROM T"));
    count.execute();
    EXPECT_EQ(count.int64(0), 20000);
}

TEST_F(StatementTest, StatementOutlivingItsTransactionFailsCleanly)
{
    std::unique_ptr<Statement> st;
    {
        Transaction tr(conn());
        st = std::make_unique<Statement>(tr, QStringLiteral("SELECT ID FROM T"));
        st->open();
    }
    EXPECT_FALSE(st->isOpen());
    EXPECT_THROW(st->open(), DbError);
    EXPECT_THROW(st->value(0), DbError);
    st.reset();
}

TEST_F(StatementTest, ConnectionLifecycle)
{
    auto c = Connection::open(s_db->params());
    EXPECT_TRUE(c->isOpen());
    EXPECT_TRUE(c->isAlive());
    c->close();
    EXPECT_FALSE(c->isOpen());
    EXPECT_FALSE(c->isAlive());
    EXPECT_THROW(c->ping(), DbError);
    EXPECT_THROW(Transaction{*c}, DbError);
    c->reconnect();
    EXPECT_TRUE(c->isAlive());

    ConnectionParams bad = s_db->params();
    bad.charset = QStringLiteral("KOI8R");
    EXPECT_THROW(Connection::open(bad), DbError);
}

TEST(ConnectionParamsTest, RemoteOrLocal)
{
    const struct {
        const char* db;
        bool remote;
    } cases[] = {
        {"/dados/KOLV_8/ARQ2024/KOLV2024.FDB", false},
        {"C:\\KOLV_8\\ARQ2024\\KOLV2024.FDB", false},
        {"srv:/dados/KOLV2024.FDB", true},
        {"srv/3051:/dados/KOLV2024.FDB", true},
        {"192.168.0.10:C:\\KOLV_8\\KOLV2024.FDB", true},
        {"relativo/KOLV.FDB", false},
    };
    for (const auto& c : cases) {
        ConnectionParams p;
        p.database = QString::fromLatin1(c.db);
        EXPECT_EQ(p.isRemote(), c.remote) << c.db;
    }
}

} // namespace
