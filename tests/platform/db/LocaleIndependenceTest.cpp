#include <clocale>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/text/Cp1252.h"
#include "support/FixtureDatabase.h"

using namespace volda;
using namespace volda::db;

namespace {

// Switches the process locale (C library and Qt default) for one test.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name)
    {
        const char* old = std::setlocale(LC_ALL, nullptr);
        m_old = old ? old : "C";
        m_ok = std::setlocale(LC_ALL, name) != nullptr;
        m_oldQt = QLocale();
        QLocale::setDefault(QLocale(QString::fromLatin1(name).section(u'.', 0, 0)));
    }
    ~ScopedLocale()
    {
        std::setlocale(LC_ALL, m_old.c_str());
        QLocale::setDefault(m_oldQt);
    }
    bool ok() const { return m_ok; }

private:
    std::string m_old;
    QLocale m_oldQt;
    bool m_ok = false;
};

TEST(LocaleIndependenceTest, DecimalsDatesAndDoublesIgnoreTheProcessLocale)
{
    test::FixtureDatabase::Options o;
    o.runSchema = false;
    test::FixtureDatabase db(o);
    db.exec(QStringLiteral("CREATE TABLE L (V NUMERIC(15,2), D DATE, TS TIMESTAMP, X DOUBLE PRECISION, S VARCHAR(20))"));

    for (const char* name : {"pt_BR.UTF-8", "C"}) {
        ScopedLocale loc(name);
        if (!loc.ok())
            GTEST_SKIP() << "locale " << name << " is not installed here";
        db.exec(QStringLiteral("DELETE FROM L"));
        Transaction tr(db.connection());
        Statement ins(tr, QStringLiteral("INSERT INTO L VALUES (?, ?, ?, ?, ?)"));
        ins.bind(0, *Decimal::parse(u"-1234.56"))
            .bind(1, QDate(2024, 3, 1))
            .bind(2, QDateTime(QDate(2024, 3, 1), QTime(8, 9, 10)))
            .bind(3, 1.5)
            .bind(4, Value(*Decimal::parse(u"7.25")).toString());
        ins.execute();
        Statement sel(tr, QStringLiteral("SELECT V, D, TS, X, S, CAST(V AS VARCHAR(20)) AS VT, "
                                         "CAST(S AS NUMERIC(9,2)) AS SN FROM L"));
        sel.execute();
        EXPECT_EQ(sel.decimal(QStringLiteral("V")).toString(), QStringLiteral("-1234.56")) << name;
        EXPECT_EQ(sel.text(QStringLiteral("V")), QStringLiteral("-1234.56")) << name;
        EXPECT_EQ(sel.text(QStringLiteral("VT")), QStringLiteral("-1234.56")) << name;
        EXPECT_EQ(sel.text(QStringLiteral("D")), QStringLiteral("2024-03-01")) << name;
        EXPECT_EQ(sel.text(QStringLiteral("TS")), QStringLiteral("2024-03-01T08:09:10.000")) << name;
        EXPECT_EQ(sel.dbl(QStringLiteral("X")), 1.5) << name;
        EXPECT_EQ(sel.text(QStringLiteral("X")), QStringLiteral("1.5")) << name;
        EXPECT_EQ(sel.decimal(QStringLiteral("SN")).toString(), QStringLiteral("7.25")) << name;
        EXPECT_EQ(Value(QStringLiteral("2,5")).toDecimal().toString(), QStringLiteral("0")) << name;
    }
}

TEST(FixtureDatabaseTest, KolvIniPointsThePathCodesAtTheDatabase)
{
    test::FixtureDatabase::Options o;
    o.runSchema = false;
    o.year = 2023;
    test::FixtureDatabase db(o);
    EXPECT_TRUE(QFile::exists(db.path()));
    EXPECT_EQ(db.path(), db.root() + QStringLiteral("ARQ2023/KOLV2023.FDB"));

    QTemporaryDir programFolder;
    const QString ini = db.writeKolvIni(programFolder.path());
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = text::fromCp1252(f.readAll());
    EXPECT_TRUE(text.startsWith(QLatin1String("[KOLV]\r\n")));
    EXPECT_TRUE(text.contains(QLatin1String("\r\nAno=2023\r\n")));
    EXPECT_TRUE(text.contains(QLatin1String("\r\nServidor=\r\n")));
    EXPECT_TRUE(text.contains(QLatin1String("\r\nSO_Servidor=LINUX\r\n")));
    // Caminho_Base_Dados + "ARQ" + Ano + "/" + "KOLV" + Ano + ".FDB" is the database.
    const QString base = text.section(QLatin1String("Caminho_Base_Dados="), 1).section(u'\r', 0, 0);
    EXPECT_EQ(base + QStringLiteral("ARQ2023/KOLV2023.FDB"), db.path());

    // A second connection through the parameters sees the same database.
    auto other = Connection::open(db.params());
    EXPECT_TRUE(other->isAlive());
}

} // namespace
