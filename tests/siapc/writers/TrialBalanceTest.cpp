// The trial balances: synthetic sums over the chart's levels, the analytic
// merge by key, the entry kinds of the period and the closing balance.
#include "WriterFixture.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include <QDir>

#include "support/WriteHookGuard.h"
#include "siapc/writers/BAL_VER.h"
#include "siapc/writers/TCE_4111.h"
#include "siapc/writers/TrialBalanceSums.h"

using namespace volda::siapc;
using volda::siapc::test::WriterFixture;

namespace {

class TrialBalance : public WriterFixture {
public:
    void SetUp() override
    {
        WriterFixture::SetUp();
        exec("delete from CONPLA_TCE");
        exec("delete from CONDIA_TCE");
        exec("update TABEMPRESA set TIPO_TCE4 = '0001' where EMPRESA = 1");
        exec("update TABEMPRESA set TIPO_TCE4 = '0002' where EMPRESA = 2");
        exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, CODTCE) values (10, '00', '01', '01')");
        exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, CODTCE) values (10, '00', '02', '02')");
    }

    // The bytes of the file a writer's own run publishes.
    QByteArray bytesOf(PadWriter& w)
    {
        w.run(*ctx);
        ctx->runFiles.publish();
        QFile file(out.filePath(w.fileName()));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // A chart account; `ancestors` are its N1.. codes, the rest of the ten
    // levels repeat the account's own code.
    static void account(const char* balco, const char* titco, const char* tipo,
                        std::initializer_list<const char*> ancestors, const char* isf = "NULL")
    {
        QStringList n;
        for (const char* a : ancestors)
            n << QStringLiteral("'%1'").arg(QLatin1String(a));
        while (n.size() < 10)
            n << QStringLiteral("'%1'").arg(QLatin1String(balco));
        exec(QStringLiteral("insert into CONPLA_TCE (BALCO, TITCO, TIPO, GRUPO, D_C, IDENTIFICADOR_SUP_FINAN,"
                            " N1, N2, N3, N4, N5, N6, N7, N8, N9, N10) values ('%1', '%2', '%3', '1', 'D', %4, %5)")
                 .arg(QLatin1String(balco), QLatin1String(titco), QLatin1String(tipo), QLatin1String(isf),
                      n.join(u',')));
    }

    // A journal line; resources given as SQL literals.
    static void entry(int ug, const char* date, int ie, const char* balco, const char* debit,
                      const char* credit, const char* isf = "NULL", const char* foninduso = "NULL",
                      const char* fonro = "NULL", const char* foncodigo = "NULL")
    {
        exec(QStringLiteral("insert into CONDIA_TCE (UG, DATAE, IE, BALCO, DEBIT, CREDI, ISF, FONINDUSO, FONRO,"
                            " FONCODIGO) values (%1, '%2', %3, '%4', %5, %6, %7, %8, %9, %10)")
                 .arg(ug).arg(QLatin1String(date)).arg(ie)
                 .arg(QLatin1String(balco), QLatin1String(debit), QLatin1String(credit), QLatin1String(isf),
                      QLatin1String(foninduso), QLatin1String(fonro), QLatin1String(foncodigo)));
    }

    // The bank account 1111119010000 under 1, 11 and 111, an empty level-1
    // account 2, and the entries of the golden lines.
    static void bankJournal()
    {
        account("1000000000000", "ATIVO", "S", {});
        account("1100000000000", "ATIVO CIRCULANTE", "S", {"1000000000000"});
        account("1110000000000", "CAIXA E EQUIVALENTES", "S", {"1000000000000", "1100000000000"});
        account("2000000000000", "PASSIVO", "S", {});
        account("1111119010000", "BANCO CONTA MOVIMENTO", "A",
                {"1000000000000", "1100000000000", "1110000000000"});
        const char* b = "1111119010000";
        entry(1, "2024-01-01", 1, b, "1000", "0", "'F'", "'0001'", "NULL", "'1500'");
        entry(1, "2024-02-10", 10, b, "500", "0", "'F'", "'0001'", "NULL", "'1500'");
        entry(1, "2024-03-05", 10, b, "0", "200", "'F'", "'0001'", "NULL", "'1500'");
        entry(1, "2024-04-10", 10, b, "999", "0", "'F'", "'0001'", "NULL", "'1500'");   // after the period
        entry(1, "2024-03-20", 32, b, "0", "300", "'F'", "'0001'", "NULL", "'1500'");   // closing kind
        entry(2, "2024-02-10", 10, b, "777", "0", "'F'", "'0001'", "NULL", "'1500'");   // other entity
    }

    static QString amounts(std::initializer_list<const char*> cents)
    {
        QString s;
        for (const char* c : cents)
            s += QStringLiteral("%1").arg(QLatin1String(c), 13, u'0');
        return s;
    }
    static QString title(const char* t) { return QString::fromLatin1(t).leftJustified(148, u' '); }

    static QString lineOf(const QStringList& lines, const char* balco, const char* uniorcam = "0000")
    {
        for (const QString& l : lines)
            if (l.mid(7, 13) == QLatin1String(balco) && l.mid(20, 4) == QLatin1String(uniorcam))
                return l;
        return {};
    }
};

} // namespace

TEST_F(TrialBalance, PeriodAndClosingGoldenLines)
{
    bankJournal();
    const QString synthetic0 = QStringLiteral("0000000");
    const QString tail = QStringLiteral("0000000000000000");

    BAL_VER period;
    QStringList lines = run(period);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lastStatus(), FileStatus::Written);
    EXPECT_EQ(lines[0], synthetic0 + "1000000000000" + "0000"
                            + amounts({"100000", "0", "50000", "20000", "130000", "0"}) + title("ATIVO")
                            + "S01 N1 " + tail);
    EXPECT_EQ(lines[1], synthetic0 + "2000000000000" + "0000" + amounts({"0", "0", "0", "0", "0", "0"})
                            + title("PASSIVO") + "S01 N1 " + tail);
    EXPECT_EQ(at(lines[2], 8, 20), u"1100000000000");
    EXPECT_EQ(at(lines[2], 252, 253), u"02");
    EXPECT_EQ(at(lines[3], 8, 20), u"1110000000000");
    EXPECT_EQ(at(lines[3], 25, 102), at(lines[0], 25, 102));
    EXPECT_EQ(lines[4].toStdString(), (synthetic0 + "1111119010000" + "0001"
                                       + amounts({"100000", "0", "50000", "20000", "130000", "0"})
                                       + title("BANCO CONTA MOVIMENTO") + "A07 S1F" + "0001000015000000")
                                          .toStdString());

    BAL_VER closing(BAL_VER::Variant::Closing);
    EXPECT_EQ(closing.fileName(), u"BVER_ENC.txt");
    lines = run(closing);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(at(lines[0], 25, 102), amounts({"100000", "0", "50000", "50000", "100000", "0"}));
    EXPECT_EQ(at(lines[4], 25, 102), amounts({"100000", "0", "50000", "50000", "100000", "0"}));
}

// An entity whose stored budget unit is not a code of the register has no
// analytic line in either trial balance nor a line in TCE_4111, read alone or
// once for all: each file logs the entity, none writes unit 0000 for it.
TEST_F(TrialBalance, AUnitNotOfTheRegisterLeavesItsEntitysLinesOutOfEveryJournalFile)
{
    bankJournal();
    ctx->prep.filter = EntityFilter({1, 2});
    exec("update CONDIA_TCE set SEQ_SAGRES = 1, NDOC = '1'");
    exec("update TABEMPRESA set TIPO_TCE4 = 'abcd' where EMPRESA = 1");
    const auto unitsOf = [](const QStringList& lines) {
        QStringList units;
        for (const QString& l : lines)
            if (l.mid(7, 13) == u"1111119010000")
                units << l.mid(20, 4);
        return units;
    };
    const auto logged = [this](const QString& file) {
        return std::count_if(ctx->errorLog.rows().begin(), ctx->errorLog.rows().end(), [&](const auto& row) {
            return row.tipo == file && row.id == u"Entidade 1" && row.erro.contains(u"\"abcd\"");
        });
    };
    for (const bool shared : {false, true}) {
        ctx->errorLog.clear();
        balance::Carry carry({BAL_VER::highestKind(BAL_VER::Variant::Period), BAL_VER::highestKind(BAL_VER::Variant::Closing)},
                             true);
        BAL_VER period(BAL_VER::Variant::Period, shared ? &carry : nullptr);
        BAL_VER closing(BAL_VER::Variant::Closing, shared ? &carry : nullptr);
        TCE_4111 journal(shared ? &carry : nullptr);
        EXPECT_EQ(unitsOf(run(period)), QStringList({"0002"})) << shared;
        EXPECT_EQ(lastStatus(), FileStatus::Incorrect);
        EXPECT_EQ(unitsOf(run(closing)), QStringList({"0002"})) << shared;
        EXPECT_EQ(lastStatus(), FileStatus::Incorrect);
        QStringList tce = QString::fromLatin1(bytesOf(journal)).split(QStringLiteral("\r\n"));
        EXPECT_EQ(lastStatus(), FileStatus::Incorrect);
        ASSERT_GT(tce.size(), 2);
        for (const QString& l : tce.mid(1, tce.size() - 2))
            EXPECT_EQ(l.mid(20, 4), u"0002") << shared;
        EXPECT_EQ(logged(QStringLiteral("BAL_VER.txt")), 1) << shared;
        EXPECT_EQ(logged(QStringLiteral("BVER_ENC.txt")), 1) << shared;
        EXPECT_EQ(logged(QStringLiteral("TCE_4111.txt")), 1) << shared;
    }
}

TEST_F(TrialBalance, AnalyticMergeByKey)
{
    // Titles as stored for keys with an entry up to the period end, trimmed
    // for keys first met in the merge.
    account("1111119020000", " BANCO VINCULADO", "A", {});
    account("1141100000000", "APLICACAO", "A", {});
    account("1142100000000", "  APLICACAO LIVRE", "A", {});
    account("2111100000000", "FORNECEDORES", "A", {}, "'P'");
    account("2111200000000", "OUTRA", "A", {});
    // Previous credit 100, debits 300, credits 50, merged from a line with
    // a debit current balance and one with a credit current balance.
    entry(1, "2024-01-01", 1, "1111119020000", "0", "100");
    entry(1, "2024-02-01", 10, "1111119020000", "300", "0");
    entry(1, "2024-02-02", 10, "1111119020000", "0", "50", "NULL", "'1500'");
    // A linked resource with a previous balance keeps its pair; complement
    // 1001 becomes "0".
    entry(1, "2024-01-01", 1, "1141100000000", "50", "0", "NULL", "'0002'", "'1001'", "'1700'");
    // Opening debits equal to credits, then movement; an opening entry dated
    // after the period end counts in the previous balance only.
    entry(1, "2024-01-01", 0, "2111100000000", "100", "100");
    entry(1, "2024-03-10", 10, "2111100000000", "40", "0");
    entry(1, "2024-06-01", 1, "2111100000000", "70", "0");
    // A linked resource without previous balance goes under the pair "0", "0".
    entry(1, "2024-02-01", 10, "1142100000000", "25", "0", "NULL", "'0003'", "NULL", "'1700'");
    // Nothing but zero amounts: no line.
    entry(1, "2024-03-10", 10, "2111200000000", "0", "0");

    BAL_VER w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 4);
    const QString merged = lineOf(lines, "1111119020000", "0001");
    EXPECT_EQ(at(merged, 25, 102), amounts({"0", "10000", "30000", "5000", "15000", "0"}));
    EXPECT_EQ(at(merged, 103, 250), title(" BANCO VINCULADO"));
    EXPECT_EQ(at(merged, 258, 273), u"0000000000000000");
    const QString linked = lineOf(lines, "1141100000000", "0001");
    EXPECT_EQ(at(linked, 25, 102), amounts({"5000", "0", "0", "0", "5000", "0"}));
    EXPECT_EQ(at(linked, 257, 273), u" 0002000017001001");
    const QString supplier = lineOf(lines, "2111100000000", "0001");
    EXPECT_EQ(at(supplier, 25, 102), amounts({"7000", "0", "4000", "0", "4000", "0"}));
    EXPECT_EQ(at(supplier, 255, 257), u"S1P");
    const QString unlinked = lineOf(lines, "1142100000000", "0001");
    EXPECT_EQ(at(unlinked, 25, 102), amounts({"0", "0", "2500", "0", "2500", "0"}));
    EXPECT_EQ(at(unlinked, 103, 250), title("APLICACAO LIVRE"));
    EXPECT_EQ(at(unlinked, 258, 273), u"0000000017000000");
}

// Synthetic accounts come level by level, each level in code order: an
// account is of level i when its code is its own N<i> and, past the first,
// N<i> differs from N<i-1>, compared as the database compares (trailing
// blanks do not count, a null level matches nothing).
TEST_F(TrialBalance, SyntheticLinesLevelByLevelInCodeOrder)
{
    const auto chart = [](const char* balco, const char* tipo, const QStringList& levels) {
        exec(QStringLiteral("insert into CONPLA_TCE (BALCO, TITCO, TIPO, GRUPO, D_C, N1, N2, N3, N4, N5, N6, N7,"
                            " N8, N9, N10) values ('%1', 'CONTA %1', '%2', '1', 'D', %3)")
                 .arg(QLatin1String(balco), QLatin1String(tipo), levels.join(u',')));
    };
    // The given levels, then the account's own code up to N10.
    const auto own = [](const char* balco, QStringList levels) {
        while (levels.size() < 10)
            levels << QStringLiteral("'%1'").arg(QLatin1String(balco));
        return levels;
    };
    chart("3000000000000", "S", own("3000000000000", {}));
    chart("1000000000000", "S", own("1000000000000", {}));
    chart("1100000000000", "S", own("1100000000000", {"'1000000000000'"}));
    // Levels 3 and 5: its code again at N5 after another code at N4.
    chart("1110000000000", "S",
          own("1110000000000", {"'1000000000000'", "'1100000000000'", "'1110000000000'", "'1111000000000'"}));
    chart("4000000000000", "S", own("4000000000000", {"'4000000000000  '"}));
    // No level: a null N1, and N2 compared with that null.
    chart("0500000000000", "S", own("0500000000000", {"NULL"}));
    chart("2000000000000", "A", own("2000000000000", {}));

    BAL_VER w;
    QStringList codes;
    for (const QString& l : run(w))
        codes << at(l, 8, 20);
    EXPECT_EQ(codes, QStringList({"1000000000000", "3000000000000", "4000000000000", "1100000000000",
                                  "1110000000000", "1110000000000"}));
}

TEST_F(TrialBalance, WithoutAnyEntryOnlySyntheticLinesAndStillWritten)
{
    account("1000000000000", "ATIVO", "S", {});
    account("1111119010000", "BANCO", "A", {"1000000000000"});
    BAL_VER w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(at(lines[0], 25, 102), QString(78, u'0'));
    EXPECT_EQ(lastStatus(), FileStatus::Written);

    exec("delete from CONPLA_TCE");
    ctx->ARQUIVOEXPORTAR = false;
    BAL_VER empty;
    EXPECT_TRUE(run(empty).isEmpty());
    EXPECT_EQ(lastStatus(), FileStatus::Written);
    EXPECT_TRUE(ctx->ARQUIVOEXPORTAR);
}

TEST_F(TrialBalance, LongTitleAndHugeAmountAreCut)
{
    const QByteArray longTitle(150, 'T');
    account("1000000000000", longTitle.constData(), "S", {});
    account("1111119010000", "BANCO", "A", {"1000000000000"});
    entry(1, "2024-02-01", 10, "1111119010000", "123456789012.34", "0");
    BAL_VER w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(at(lines[0], 103, 250), QString(148, u'T'));
    EXPECT_EQ(at(lines[0], 51, 63), u"2345678901234");
}

TEST(NivelConta, LevelFromTheFirstRunOfZeros)
{
    struct Case { const char* conta; const char* nivel; } cases[] = {
        {"1000000000000", "1"}, {"1100000000000", "2"}, {"1110000000000", "3"},
        {"1111000000000", "4"}, {"1111100000000", "5"}, {"1111110000000", "6"},
        {"1111111100000", "7"}, {"1111111111000", "8"}, {"1111111111100", "8"},
        {"1111111111110", "9"}, {"111111111", "9"}, {"100000000000099", "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NIVEL_CONTA(QString::fromLatin1(c.conta)), QLatin1String(c.nivel)) << c.conta;
}

TEST(TrialBalanceLayout, RecordLength)
{
    EXPECT_EQ(BAL_VER_layout().length(), 273);
}

// The run reads the journal once for both trial balances and the journal
// file: the files come out as each one's own read makes them, also for the
// lines that only the balances count (no sequence number, a negative one,
// no kind), when the spool cannot be made, and when a balance is not carried.
TEST_F(TrialBalance, OneJournalReadGivesTheSameFiles)
{
    bankJournal();
    account("2110000000000", "FORNECEDORES", "A", {"2000000000000"});
    const char* b = "1111119010000";
    const char* f = "2110000000000";
    const auto numbered = [](int ug, const char* seq, const char* date, const char* ie, const char* balco,
                             const char* debit, const char* credit, const char* event, const char* history) {
        exec(QStringLiteral("insert into CONDIA_TCE (UG, DATAE, IE, EVENTO, BALCO, DEBIT, CREDI, SEQ_SAGRES, ISF,"
                            " FONINDUSO, FONRO, FONCODIGO, BLCONT, NDOC, ANO_DOC, DISCRI) values (%1, '%2', %3,"
                            " '%4', '%5', %6, %7, %8, NULL, '0002', '0003', '1500', 'ABCD123456789012XX', '45',"
                            " '2024', '%9')")
                 .arg(ug).arg(QLatin1String(date), QLatin1String(ie), QLatin1String(event), QLatin1String(balco),
                              QLatin1String(debit), QLatin1String(credit), QLatin1String(seq))
                 .arg(QString::fromUtf8(history)));
    };
    numbered(1, "7", "2024-03-02", "10", b, "250", "NULL", "2.R.001", "EMPENHO Nº 45");
    numbered(1, "7", "2024-03-02", "10", f, "NULL", "250", "2.R.001", "EMPENHO Nº 45");
    numbered(1, "3", "2024-02-01", "10", b, "NULL", "80", "3.R.040", "PAGAMENTO");
    numbered(1, "3", "2024-02-01", "10", f, "80", "NULL", "3.R.040", "PAGAMENTO");
    numbered(1, "9", "2024-03-31", "33", f, "12", "NULL", "4.R.27", "ENCERRAMENTO");
    numbered(1, "-4", "2024-03-03", "10", b, "33", "NULL", "2.R.001", "NEGATIVO");
    numbered(1, "11", "2024-03-04", "NULL", b, "44", "NULL", "2.R.001", "SEM TIPO");
    numbered(1, "NULL", "2024-03-05", "NULL", f, "55", "NULL", "2.R.001", "SEM NADA");
    numbered(2, "12", "2024-03-06", "10", b, "66", "NULL", "2.R.001", "OUTRA ENTIDADE");

    BAL_VER period, closing(BAL_VER::Variant::Closing);
    TCE_4111 journal;
    const QByteArray expectedPeriod = bytesOf(period);
    const QByteArray expectedClosing = bytesOf(closing);
    const QByteArray expectedJournal = bytesOf(journal);
    ASSERT_GT(expectedJournal.count("\r\n"), 3);

    // Writes of the journal file's body fail while the trial balances read.
    bool failBody = false;
    const volda::test::HookGuard hook([&](const QString& path, qint64) {
        return failBody && path.contains(QStringLiteral("TCE_4111")) ? ENOSPC : 0;
    });
    struct Case {
        const char* name;
        std::vector<int> carried;
        bool bodyWritable;
    } cases[] = {
        {"both balances and the journal file", {30, 34}, true},
        {"a body that cannot be written: the journal file reads itself", {30, 34}, false},
        {"only the period balance carried", {30}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        balance::Carry carry(c.carried, true);
        BAL_VER p(BAL_VER::Variant::Period, &carry), e(BAL_VER::Variant::Closing, &carry);
        TCE_4111 t(&carry);
        failBody = !c.bodyWritable;
        EXPECT_EQ(bytesOf(p), expectedPeriod);
        failBody = false;
        EXPECT_TRUE(carry.read());
        ASSERT_NE(carry.tceLines(), nullptr);
        EXPECT_EQ(carry.tceLines()->isComplete(), c.bodyWritable);
        EXPECT_EQ(bytesOf(e), expectedClosing);
        EXPECT_EQ(bytesOf(t), expectedJournal);
        // The journal file takes its body or lets it go; no temporary stays.
        EXPECT_EQ(carry.tceLines(), nullptr);
        EXPECT_EQ(QDir(out.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden),
                  QStringList());
    }
}

// A journal file line whose sum does not fit its field: the shared read
// drops the file's body, and the file reads the journal itself and reports
// the record, once, as without the shared read.
TEST_F(TrialBalance, AJournalSumTooLargeForItsFieldIsReportedByTheJournalFile)
{
    bankJournal();
    for (int i = 0; i < 101; ++i)
        exec(QStringLiteral("insert into CONDIA_TCE (UG, DATAE, IE, EVENTO, BALCO, DEBIT, SEQ_SAGRES, NDOC, DISCRI)"
                            " values (1, '2024-03-02', 10, '2.R.001', '1111119010000', 9999999999999.99, 7, '45',"
                            " 'GRANDE')"));
    const auto journalErrors = [this] {
        return std::count_if(ctx->errorLog.rows().begin(), ctx->errorLog.rows().end(),
                             [](const auto& row) { return row.tipo == u"TCE_4111.txt"; });
    };
    TCE_4111 alone;
    const QByteArray expected = bytesOf(alone);
    ASSERT_EQ(journalErrors(), 1);
    ASSERT_EQ(lastStatus(), FileStatus::Incorrect);

    balance::Carry carry({30}, true);
    BAL_VER period(BAL_VER::Variant::Period, &carry);
    TCE_4111 journal(&carry);
    bytesOf(period);
    ASSERT_NE(carry.tceLines(), nullptr);
    EXPECT_FALSE(carry.tceLines()->isComplete());
    EXPECT_EQ(bytesOf(journal), expected);
    // Marked by its own read's overflow; the same record of the same file, once.
    EXPECT_EQ(lastStatus(), FileStatus::Incorrect);
    EXPECT_EQ(journalErrors(), 1);
    EXPECT_EQ(QDir(out.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden), QStringList());
}
