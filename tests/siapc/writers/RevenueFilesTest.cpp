// The revenue files: the trial balance with its families and deductions, the
// monthly file with its halves, and the encoders both share.
#include "WriterFixture.h"

#include "siapc/writers/BAL_REC.h"
#include "siapc/writers/RECEITA.h"
#include "siapc/writers/RevenueChart.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

using namespace volda;
using namespace volda::siapc;
using volda::siapc::test::WriterFixture;

namespace {

// The deduction's stored code replaces the first digit of the revenue code with 9, so 1112 becomes
// 9112. The files use another form, a 9 placed before the whole code, which gives 91112. Do not
// mix the two when changing an expected line.
const char* const kIptu = "1112.50.0.1.00.00.00.00";
const char* const kDeduction = "9112.50.0.1.00.00.00.00";

class RevenueFiles : public WriterFixture {
public:
    // Chart, distribution, budget, forecasts, receipts, alterations and deductions are all
    // emptied, since the tests count lines and compare sums. The base SetUp runs first because
    // exec and the run context depend on it.
    void SetUp() override
    {
        WriterFixture::SetUp();
        for (const char* t : {"RECTAB", "RECDIS", "RECORC", "PREREC", "RECEIT", "RECALP", "RECORC_DEDUCOES"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    }

    // Adds one chart account. An account with VALIDO "N" cannot make the trial balance reportable
    // on its own, which is why the flag can be changed.
    static void account(const char* code, const char* name, int level, const char* tipo, const char* valido = "S")
    {
        exec(QStringLiteral("insert into RECTAB (CODRE, NOMRE, NIVEL, TIPO, VALIDO) values ('%1', '%2', %3, '%4', '%5')")
                 .arg(QLatin1String(code), QLatin1String(name)).arg(level)
                 .arg(QLatin1String(tipo), QLatin1String(valido)));
    }
    // Links a FICHA to an entity and a revenue code; receipts, budget rows and alterations then
    // refer to that FICHA. The last two arguments are inserted without added quotes, so a text
    // must bring its own quotes, as in "'0201'", and NULL can be passed as it is.
    static void distribution(int ficha, int empresa, const char* code, const char* tipoTce = "'0201'",
                             const char* fonro = "'1001'")
    {
        exec(QStringLiteral("insert into RECDIS (FICHA, EMPRESA, CODRE, TIPO_TCE, FONINDUSO, FONCODIGO, FONRO)"
                            " values (%1, %2, '%3', %4, '0001', '1500', %5)")
                 .arg(ficha).arg(empresa).arg(QLatin1String(code), QLatin1String(tipoTce), QLatin1String(fonro)));
    }
    // One date fills both DTREC and DTLAN, so these tests do not distinguish the two. For a
    // deduction, deduz is the FICHA of the revenue it reduces: 30 carries the deduction and 10 is
    // the IPTU row.
    static void receipt(int ficha, const char* date, const char* value, const char* deduz = "NULL")
    {
        exec(QStringLiteral("insert into RECEIT (FICHA, DTREC, DTLAN, VAREC, FICHADEDUZ) values (%1, '%2', '%2', %3, %4)")
                 .arg(ficha).arg(QLatin1String(date), QLatin1String(value), QLatin1String(deduz)));
    }

    // The chart 1 > 11 > IPTU (analytic), two more analytic accounts and an
    // empty one; IPTU budgeted, received, altered and deducted from, also by
    // another entity.
    static void municipality()
    {
        account("1000.00.0.0.00.00.00.00", "RECEITAS CORRENTES", 1, "S");
        account("1100.00.0.0.00.00.00.00", "IMPOSTOS", 2, "S");
        account(kIptu, "IPTU", 11, "A");
        account("1322.00.0.1.00.00.00.00", "ALUGUEIS", 11, "A");
        account("1325.00.0.1.00.00.00.00", "ARRENDAMENTOS", 11, "A");
        // This account has no distribution or movement and must not appear in either file.
        account("1399.00.0.1.00.00.00.00", "OUTRAS", 11, "A");
        distribution(10, 1, kIptu);
        distribution(20, 2, kIptu, "'0999'");   // other entity's row of the same code
        distribution(11, 1, "1322.00.0.1.00.00.00.00");
        distribution(12, 1, "1325.00.0.1.00.00.00.00");
        distribution(30, 1, kDeduction);
        exec(QStringLiteral("insert into RECORC (FICHA, CODRE, TOTOR, EMPRESA) values (10, '%1', 1234.50, 1)").arg(QLatin1String(kIptu)));
        exec(QStringLiteral("insert into RECORC (FICHA, CODRE, TOTOR, EMPRESA) values (20, '%1', 999, 2)").arg(QLatin1String(kIptu)));
        // Forecasts by month, which the monthly file adds up in pairs: January falls in bimester 1
        // and March in bimester 2. The trial balance does not take its budget from here but from
        // RECORC and RECORC_DEDUCOES.
        exec(QStringLiteral("insert into PREREC (FICHARECORC, CODRE, MES, TOTAL) values (10, '%1', 1, 600)").arg(QLatin1String(kIptu)));
        exec(QStringLiteral("insert into PREREC (FICHARECORC, CODRE, MES, TOTAL) values (10, '%1', 3, 400)").arg(QLatin1String(kIptu)));
        exec(QStringLiteral("insert into PREREC (FICHARECORC, CODRE, MES, TOTAL) values (10, '%1', 1, -50)").arg(QLatin1String(kDeduction)));
        receipt(10, "2024-02-10", "100.25");
        receipt(10, "2024-04-10", "50");       // after the period end
        receipt(20, "2024-02-01", "500");      // other entity
        receipt(11, "2024-01-05", "10");       // receipts that cancel out
        receipt(11, "2024-01-06", "-10");
        receipt(30, "2024-02-15", "-20", "10");   // deduction from IPTU
        // The alteration lowers the IPTU budget from 1234.50 to 1200.00 in the trial balance. In
        // the monthly file it lowers the forecast of bimester 2 from 400.00 to 365.50.
        exec("insert into RECALP (FICHA, DTLAN, VALOR) values (10, '2024-03-05', -34.50)");
        exec("insert into RECALP (FICHA, DTLAN, VALOR) values (12, '2024-05-01', 70)");   // after the period end
        exec(QStringLiteral("insert into RECORC_DEDUCOES (FICHA, CODRE, CODRE_REF, COD_TCE, VALOR)"
                            " values (10, '%1', '%2', '9%1', -200)").arg(QLatin1String(kIptu), QLatin1String(kDeduction)));
    }

    // Fills up to the width but does not cut, so a name longer than the field would make the
    // expected line too long.
    static QString name(const char* text, int width) { return QString::fromLatin1(text).leftJustified(width, u' '); }
    static QString z(int n) { return QString(n, u'0'); }
};

} // namespace

TEST(RevenueLayouts, RecordLengthsAndSharedEncoders)
{
    EXPECT_EQ(BAL_REC_layout().length(), 255);
    EXPECT_EQ(RECEITA_layout().length(), 271);

    // The field has 12 places and the sign uses one of them. A deduction is written with a minus
    // whatever the sign of its value, even for zero, while a revenue shows a minus only when it is
    // negative.
    struct Bim { const char* value; bool deducao; const char* expected; } bims[] = {
        {"1234.50", false, "000000123450"}, {"-1234.50", false, "-00000123450"},
        {"1234.50", true, "-00000123450"},  {"-1234.50", true, "-00000123450"},
        {"0", true, "-00000000000"},        {"0", false, "000000000000"},
    };
    for (const Bim& b : bims)
        EXPECT_EQ(RECEITA_previsaoBimestre(*Decimal::parse(QString::fromLatin1(b.value)), b.deducao),
                  QString::fromLatin1(b.expected)) << b.value << b.deducao;

    // The second digit selects the code, so 92 gives 102, but 94 and 97 have none and give 000.
    // For 99 the third digit decides as well: 9910 gives 109 and 9920 gives 000. Codes shorter
    // than four digits and an empty one must work too.
    struct Ref { const char* code; const char* expected; } refs[] = {
        {"9112.50", "101"}, {"9200", "102"}, {"93", "103"}, {"9400", "000"}, {"95", "105"},
        {"96", "106"}, {"9700", "000"}, {"98", "108"}, {"9910", "109"}, {"9920", "000"}, {"", "000"},
    };
    for (const Ref& r : refs)
        EXPECT_EQ(revenue::referenceCode(QString::fromLatin1(r.code)), QString::fromLatin1(r.expected)) << r.code;

    const QString code = QString::fromLatin1(kIptu);
    // An ancestor keeps the groups up to its level and has zeros after them. The first four digits
    // are one level each, then each group between dots is one. Levels 5 and 6 are equal because
    // the group added at level 6 is 0, and from level 7 on nothing but zeros is added, so the
    // result is already the full code.
    const char* const ancestors[] = {"1000.00.0.0.00.00.00.00", "1100.00.0.0.00.00.00.00", "1110.00.0.0.00.00.00.00",
                                     "1112.00.0.0.00.00.00.00", "1112.50.0.0.00.00.00.00", "1112.50.0.0.00.00.00.00",
                                     "1112.50.0.1.00.00.00.00", "1112.50.0.1.00.00.00.00", "1112.50.0.1.00.00.00.00",
                                     "1112.50.0.1.00.00.00.00", kIptu};
    for (int level = 1; level <= 11; ++level)
        EXPECT_EQ(revenue::ancestorCode(code, level), QString::fromLatin1(ancestors[level - 1])) << level;
    // The code has eleven levels; asking for a deeper one gives an empty text, not the code
    // itself.
    EXPECT_TRUE(revenue::ancestorCode(code, 12).isEmpty());
}

TEST(RevenueLayouts, ResourceColumnsByPass)
{
    using V = db::Value;
    // The expected text joins the four columns in the order recursoVinculado,
    // complementoRecursoVinculado, fonteRecurso, complementoFonteRecurso. The first two are filled
    // only in the mgs pass, and there 1001 and 1070 leave the linked complement at 0000 while the
    // last column still shows them. The default replaces only a null in the last column and is
    // used as given, so "0" is not widened to "0000".
    struct Case { const char* name; V induso, codigo, ro; bool mgs; const char* def; const char* expected; } cases[] = {
        {"normal pass", V("0001"), V("1500"), V("2000"), false, "0", "0000|0000|1500|2000"},
        {"mgs pass", V("0001"), V("1500"), V("2000"), true, "0", "0001|2000|1500|2000"},
        {"mgs ordinary 1001", V("0001"), V("1500"), V("1001"), true, "0", "0001|0000|1500|1001"},
        {"mgs ordinary 1070", V("0001"), V("1500"), V("1070"), true, "0", "0001|0000|1500|1070"},
        {"mgs nulls", V(), V(), V(), true, "0", "0000|0000|0000|0"},
        {"nulls, monthly default", V(), V(), V(), false, "0000", "0000|0000|0000|0000"},
    };
    for (const Case& c : cases) {
        const RevenueResources r = RevenueResources::fromDistribution(c.induso, c.codigo, c.ro, c.mgs,
                                                                      QString::fromLatin1(c.def));
        EXPECT_EQ(QStringList({r.recursoVinculado, r.complementoRecursoVinculado, r.fonteRecurso,
                               r.complementoFonteRecurso}).join(u'|'), QString::fromLatin1(c.expected)) << c.name;
    }
}

TEST_F(RevenueFiles, BalRecFamiliesAndDeductions)
{
    municipality();
    BAL_REC w;
    const QStringList lines = run(w);
    // Five revenue lines and four deduction lines. The size is asserted, not just expected,
    // because the lines are then read by index.
    ASSERT_EQ(lines.size(), 9) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lastStatus(), FileStatus::Written);
    for (const QString& l : lines)
        EXPECT_EQ(l.size(), 255);

    // Budget 1234.50 and receipts 100.25, each as 13 digits in cents. The 50 received in April and
    // the 500 of entity 2 must not be included.
    const QString budget = QStringLiteral("0000000123450") + QStringLiteral("0000000010025");
    // A synthetic account repeats the sums of the accounts below it, with zeros for the unit and
    // the resources. After the name come the type, two digits of level and three of reference
    // code, so S01000 is synthetic, level 1, no reference. The last amount is the budget after the
    // alteration, 1200.00.
    EXPECT_EQ(lines[0], QStringLiteral("00001000000000000000") + z(4) + budget + z(4) + name("RECEITAS CORRENTES", 170)
                            + QStringLiteral("S01000") + QStringLiteral("0000000120000") + z(12));
    EXPECT_EQ(lines[1].left(50), QStringLiteral("00001100000000000000") + z(4) + budget);
    // The run's own distribution row gives the budget unit, not the other entity's.
    EXPECT_EQ(lines[2], QStringLiteral("00001112500100000000") + QStringLiteral("0201") + budget + z(4) + name("IPTU", 170)
                            + QStringLiteral("A11000") + QStringLiteral("0000000120000") + QStringLiteral("000015001001"));
    // Receipts that cancel out, or an alteration after the period end: written with zeros.
    EXPECT_EQ(lines[3].left(54), QStringLiteral("00001322000100000000") + QStringLiteral("0201") + z(13) + z(13) + z(4));
    EXPECT_EQ(lines[4].left(54), QStringLiteral("00001325000100000000") + QStringLiteral("0201") + z(13) + z(13) + z(4));

    // Deductions: root at level 1, then "9" + each chart level found, one level down.
    EXPECT_EQ(lines[5], QStringLiteral("00090000000000000000") + z(4) + QStringLiteral("-000000020000")
                            + QStringLiteral("-000000002000") + z(4) + name("(R) DEDUCOES DA RECEITA", 170)
                            + QStringLiteral("S01000") + QStringLiteral("-000000020000") + z(12));
    // Offset 224 is column 225, where type, level and reference begin. Chart levels 1 and 2 become
    // 2 and 3 under the deduction root.
    EXPECT_EQ(lines[6].mid(224, 6), QStringLiteral("S02000"));
    EXPECT_EQ(lines[6].left(20), QStringLiteral("00091000000000000000"));
    EXPECT_EQ(lines[7].mid(224, 6), QStringLiteral("S03000"));
    // IPTU is at level 11 in the chart and so at level 12 here, followed by 101, the reference
    // code for 9112. Unit and resources are filled as on the revenue line. The amounts are -200.00
    // budgeted and -20.00 received; the latter is not subtracted from the 100.25 of the revenue
    // line.
    EXPECT_EQ(lines[8], QStringLiteral("00091112500100000000") + QStringLiteral("0201") + QStringLiteral("-000000020000")
                            + QStringLiteral("-000000002000") + z(4) + name("IPTU", 170) + QStringLiteral("A12101")
                            + QStringLiteral("-000000020000") + QStringLiteral("000015001001"));
}

TEST_F(RevenueFiles, BalRecMgsPassFillsLinkedResources)
{
    municipality();
    // Gives ALUGUEIS a complement that is not an ordinary resource. IPTU keeps 1001, so one run
    // shows both outcomes of the mgs pass.
    exec("update RECDIS set FONRO = '2000' where FICHA = 11");
    ctx->pass = RunPass::Mgs;
    BAL_REC w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 9);
    // IPTU: complement 1001 is the ordinary resource, so no linked complement.
    EXPECT_EQ(at(lines[2], 51, 54) + at(lines[2], 244, 255), QStringLiteral("0001") + QStringLiteral("000015001001"));
    // Read as 0001, then 2000, 1500 and 2000: the complement appears both as the linked one and as
    // that of the source.
    EXPECT_EQ(at(lines[3], 51, 54) + at(lines[3], 244, 255), QStringLiteral("0001") + QStringLiteral("200015002000"));
    EXPECT_EQ(at(lines[8], 51, 54) + at(lines[8], 244, 255), QStringLiteral("0001") + QStringLiteral("000015001001"));
    // Synthetic lines have no distribution row.
    EXPECT_EQ(at(lines[0], 21, 24) + at(lines[0], 51, 54) + at(lines[0], 244, 255), z(20));
}

TEST_F(RevenueFiles, BalRecWithoutValidChartOrDeductions)
{
    BAL_REC empty;
    EXPECT_TRUE(run(empty).isEmpty());
    EXPECT_EQ(lastStatus(), FileStatus::NothingFound);

    // The only account is marked invalid, and although it has a distribution and a receipt the
    // file stays empty. The rows remain for the next step, where the same receipt is reported.
    account(kIptu, "IPTU", 11, "A", "N");
    distribution(10, 1, kIptu);
    receipt(10, "2024-02-10", "5");
    BAL_REC invalid;
    EXPECT_TRUE(run(invalid).isEmpty());
    EXPECT_EQ(lastStatus(), FileStatus::NothingFound);

    // With a valid account every account is reported, and without a
    // qualifying deduction there is no deduction root.
    account("1000.00.0.0.00.00.00.00", "RECEITAS CORRENTES", 1, "S");
    BAL_REC valid;
    const QStringList lines = run(valid);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lastStatus(), FileStatus::Written);
    EXPECT_EQ(at(lines[1], 1, 20), QStringLiteral("00001112500100000000"));
    EXPECT_EQ(at(lines[1], 38, 50), QStringLiteral("0000000000500"));
}

TEST_F(RevenueFiles, ReceitaMonthsUpToTheEndMonthAndAllBimesters)
{
    municipality();
    RECEITA w;
    const QStringList lines = run(w);
    EXPECT_EQ(lastStatus(), FileStatus::Written);
    // 1000, 1100, IPTU, ALUGUEIS (presence mark); ARRENDAMENTOS only has a
    // forecast in bimester 3; then the deduction root and three levels.
    ASSERT_EQ(lines.size(), 8) << lines.join(u'\n').toStdString();
    for (const QString& l : lines)
        EXPECT_EQ(l.size(), 271);

    // Twelve months of 13 places, columns 25 to 180. The run ends before April, so the 50 received
    // that month is left as zeros.
    const QString months = z(13) + QStringLiteral("0000000010025") + z(13) + z(13 * 9);
    // Six bimesters of 12 places, columns 181 to 252: 600.00, then 400.00 less the alteration of
    // 34.50. Unlike the months they are not limited to the period, which is why the 70.00 altered
    // in May shows up in the level-1 line.
    const QString bims = QStringLiteral("000000060000") + QStringLiteral("000000036550") + z(12 * 4);
    // The level-1 account also carries ARRENDAMENTOS' forecast of bimester 3.
    const QString level1Bims = bims.left(24) + QStringLiteral("000000007000") + z(12 * 3);
    EXPECT_EQ(lines[0], QStringLiteral("00001000000000000000") + z(4) + months + level1Bims + z(3) + z(16));
    EXPECT_EQ(lines[2], QStringLiteral("00001112500100000000") + QStringLiteral("0201") + months + bims + z(3)
                            + QStringLiteral("0000000015001001"));
    EXPECT_EQ(at(lines[3], 1, 20), QStringLiteral("00001322000100000000"));
    // The receipts of 10 and -10 cancel out in January, yet the account keeps its line with twelve
    // zero months.
    EXPECT_EQ(at(lines[3], 25, 180), z(156));

    const QString deductionMonths = z(13) + QStringLiteral("-000000002000") + z(13) + z(13 * 9);
    // An empty bimester of a deduction still has its minus sign, whereas the empty months next to
    // it are plain zeros.
    const QString deductionBims = QStringLiteral("-00000005000") + QStringLiteral("-00000000000").repeated(5);
    EXPECT_EQ(lines[4], QStringLiteral("00090000000000000000") + z(4) + deductionMonths + deductionBims + z(3) + z(16));
    EXPECT_EQ(at(lines[5], 1, 20), QStringLiteral("00091000000000000000"));
    // Only this analytic line carries the reference 101 and the resources; the deduction root has
    // zeros in both places.
    EXPECT_EQ(lines[7], QStringLiteral("00091112500100000000") + QStringLiteral("0201") + deductionMonths
                            + deductionBims + QStringLiteral("101") + QStringLiteral("0000000015001001"));
}

TEST_F(RevenueFiles, ReceitaWithoutDataHoldsOnlyTheUnwrittenRoot)
{
    RECEITA w;
    // With all tables empty there are no lines, but the status is Written, where the trial balance
    // reports NothingFound.
    EXPECT_TRUE(run(w).isEmpty());
    EXPECT_EQ(lastStatus(), FileStatus::Written);
}

TEST_F(RevenueFiles, ReceitaSecondHalfKeepsEveryBudgetUnitAndFollowsTheFirstHalf)
{
    account("1000.00.0.0.00.00.00.00", "RECEITAS CORRENTES", 1, "S");
    account(kIptu, "IPTU", 11, "A");
    account("1710.00.0.1.00.00.00.00", "TRANSFERENCIAS", 11, "A");
    // Two distribution rows of the same code for the same entity, differing in the unit. A sum
    // kept by code alone would join their amounts.
    distribution(10, 1, kIptu, "'0201'");
    distribution(13, 1, kIptu, "'0301'");
    distribution(14, 1, "1710.00.0.1.00.00.00.00");
    receipt(10, "2024-02-10", "1");
    receipt(13, "2024-02-10", "2");
    receipt(10, "2024-08-10", "9");
    receipt(13, "2024-08-10", "7");
    receipt(14, "2024-08-20", "4");   // met only from July on
    // The end of the period is held three times, as month, date and text, and the three must
    // agree.
    ctx->prep.Mes_Fim = 12;
    ctx->prep.DtFim = QDate(2024, 12, 31);
    ctx->prep.sDtFim = QStringLiteral("31.12.2024");

    RECEITA w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 4) << lines.join(u'\n').toStdString();
    // A month is 13 places wide and January starts at column 25, so August is in columns 116 to
    // 128.
    const auto month = [](const QString& l, int m) { return at(l, 25 + 13 * (m - 1), 37 + 13 * (m - 1)); };
    EXPECT_EQ(at(lines[0], 1, 4), QStringLiteral("0000"));
    // The root's August is 9 + 7 + 4 = 20.00, including the account that has no receipt before
    // that month.
    EXPECT_EQ(month(lines[0], 8), QStringLiteral("0000000002000"));
    // The same code under two budget units keeps each unit's August.
    EXPECT_EQ(at(lines[1], 21, 24) + month(lines[1], 2) + month(lines[1], 8),
              QStringLiteral("0201") + QStringLiteral("0000000000100") + QStringLiteral("0000000000900"));
    EXPECT_EQ(at(lines[2], 21, 24) + month(lines[2], 2) + month(lines[2], 8),
              QStringLiteral("0301") + QStringLiteral("0000000000200") + QStringLiteral("0000000000700"));
    EXPECT_EQ(at(lines[3], 1, 20) + month(lines[3], 8), QStringLiteral("00001710000100000000") + QStringLiteral("0000000000400"));
}

// The months of the year are summed from one read of the receipts: each
// month of a revenue line and of a deduction line must be what the monthly
// procedure gives for that month alone.
TEST_F(RevenueFiles, ReceitaMonthsAreTheMonthlyProceduresSums)
{
    municipality();
    receipt(10, "2024-01-31", "7.10");
    receipt(10, "2024-06-01", "300");
    receipt(10, "2024-06-30", "-45.55");   // an annulment within the month
    receipt(10, "2024-12-31", "12.34");
    // These two dates lie one day outside 2024 on either side. Summing by month number without
    // checking the year would add them to December and January.
    receipt(10, "2023-12-31", "1000");     // other exercises
    receipt(10, "2025-01-01", "1000");
    receipt(30, "2024-06-15", "-15", "10");
    receipt(30, "2024-12-01", "-0.01", "10");
    receipt(30, "2025-01-02", "-99", "10");
    ctx->prep.Mes_Fim = 12;
    ctx->prep.DtFim = QDate(2024, 12, 31);
    ctx->prep.sDtFim = QStringLiteral("31.12.2024");

    RECEITA w;
    const QStringList lines = run(w);
    // Searches by code and unit rather than by index. When nothing matches it records a failure
    // and returns an empty text, so the test goes on to its other checks.
    const auto line = [&](const QString& code, const QString& unit) {
        for (const QString& l : lines)
            if (at(l, 1, 24) == code + unit)
                return l;
        ADD_FAILURE() << code.toStdString() << " missing";
        return QString();
    };
    const QString iptu = line(QStringLiteral("00001112500100000000"), QStringLiteral("0201"));
    const QString deduction = line(QStringLiteral("00091112500100000000"), QStringLiteral("0201"));

    db::Transaction tr(s_db->connection(), db::Transaction::Mode::ReadOnly);
    // Asks the database for one month by itself. The procedure's name is put into the text because
    // a name cannot be a bind parameter. Both procedures are filtered by FICHA 10: a deduction
    // counts under the revenue it reduces, not under its own 30. SUM without grouping returns one
    // row even when nothing matches, so next() must succeed.
    const auto procedureMonth = [&](const char* procedure, int month) {
        db::Statement st(tr, QStringLiteral("SELECT SUM(P.MES) FROM %1(:INI, :FIM) P WHERE P.FICHA = 10")
                                 .arg(QLatin1String(procedure)));
        const QDate start(2024, month, 1);
        st.bind("INI", start);
        // The last day is computed, which matters for February 2024 with its 29 days.
        st.bind("FIM", QDate(2024, month, start.daysInMonth()));
        st.open();
        EXPECT_TRUE(st.next());
        return st.decimal(0);
    };
    const auto fileMonth = [&](const QString& l, int month) {
        // Reads the 13 places back as cents: 0000000010025 is 100.25, and -000000002000 is -20.00
        // because the sign is part of the number.
        return Decimal::fromScaled(at(l, 25 + 13 * (month - 1), 37 + 13 * (month - 1)).toLongLong(), 2);
    };
    Decimal iptuYear, deductionYear;
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        EXPECT_EQ(fileMonth(iptu, month), procedureMonth("RECEITA_NIVEL", month));
        EXPECT_EQ(fileMonth(deduction, month), procedureMonth("RECEITA_NIVEL_DEDUCOES_TCE", month));
        iptuYear += fileMonth(iptu, month);
        deductionYear += fileMonth(deduction, month);
    }
    // The fixture's own figures, so the comparison above cannot pass on two
    // empty lines.
    EXPECT_EQ(iptuYear, *Decimal::parse(u"424.14"));
    EXPECT_EQ(deductionYear, *Decimal::parse(u"-35.01"));
}
