// The expense balance: amount sets by key, restricted to the run's
// entities, and the allocations that give no line.
#include "WriterFixture.h"

#include "siapc/writers/BAL_DESP.h"

using namespace volda::siapc;
using volda::siapc::test::WriterFixture;

namespace {

class BalDespFile : public WriterFixture {
public:
    // The commitments' supplier, the allocations' resource link and the
    // payments' bank account: a commitment or payment without one is in no
    // file.
    void SetUp() override
    {
        WriterFixture::SetUp();
        exec("insert into DESFOR (CODIF, NOME) values (77, 'FORNECEDOR')");
        exec("insert into VINCODIGO (VINGRUPO, VINCODIGO) values ('1', '100')");
        exec("insert into DESCON (CONTA, BALCO_TCE) values ('5', '111111903')");
    }
    // An allocation of the key 02 01 04 122 0002 <projativ> 339039 1500.
    static void allocation(int ficha, int empresa, const char* projativ, const char* dotac,
                           const char* extra, const char* credito)
    {
        exec(QStringLiteral("insert into DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO,"
                            " PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, FONCODIGO,"
                            " DOTAC, EXTRA, CREDITO, VINGRUPO, VINCODIGO) values (%1, %2, '02', '01', '04', '122',"
                            " '0002', '%3', '3', '3', '90', '39', '1500', %4, %5, %6, '1', '100')")
                 .arg(ficha).arg(empresa).arg(QLatin1String(projativ), QLatin1String(dotac),
                                              QLatin1String(extra), QLatin1String(credito)));
    }
    static void movement(int ficha, int ie, const char* valor, const char* decreto = "NULL")
    {
        exec(QStringLiteral("insert into DESALD (FICHA, DECRETO, IE, VALOR, DTLAN) values"
                            " (%1, %2, %3, %4, '2024-02-10')")
                 .arg(ficha).arg(QLatin1String(decreto)).arg(ie).arg(QLatin1String(valor)));
    }
    static void commitment(int pkemp, int ficha, const char* vadem, const char* frc = "NULL")
    {
        exec(QStringLiteral("insert into DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, FRC, CODIF) values"
                            " (%1, %1, %2, '2024-02-01', %3, %4, 77)")
                 .arg(pkemp).arg(ficha).arg(QLatin1String(vadem), QLatin1String(frc)));
    }
    static QString lineOf(const QStringList& lines, const char* projativ)
    {
        for (const QString& l : lines)
            if (l.mid(16, 5) == QLatin1String(projativ))
                return l;
        return {};
    }
};

} // namespace

TEST_F(BalDespFile, AmountsOfAKeyFromEverySet)
{
    allocation(10, 1, "02001", "1000", "'N'", "'OR'");
    allocation(11, 1, "02001", "500", "'N'", "'OR'");
    allocation(20, 2, "02001", "777", "'N'", "'OR'");   // other entity, same key
    exec("insert into CADDECRETO (DECRETO, TIPOMOV) values (1, 'F')");
    exec("insert into CADDECRETO (DECRETO, TIPOMOV) values (2, 'T')");
    exec("insert into CADDECRETO (DECRETO, TIPOMOV) values (3, 'R')");
    movement(10, 1, "300");
    movement(11, 2, "20");
    movement(10, 9, "-100");
    movement(10, 1, "-50");
    movement(10, 9, "30", "1");
    movement(10, 9, "40", "2");
    movement(11, 9, "70", "3");
    movement(20, 1, "999");
    movement(20, 9, "-999");
    commitment(1, 10, "400");
    commitment(2, 10, "55", "'1999'");   // other resource: a line of its own
    commitment(3, 20, "800");
    exec("insert into DESSUB (PKEMP, NUMSUB, DATAE, VADEM) values (1, 1, '2024-02-05', 250)");
    exec("insert into DESSUB (PKEMP, NUMSUB, DATAE, VADEM) values (3, 1, '2024-02-05', 800)");
    exec("insert into RATEIO_PAGAMENTO (PKEMP, NEMPG, ORDPGSEQ, NUMSUB, DTLAN, VALOR, CONTA)"
         " values (1, 1, 1, 1, '2024-02-06', 100, '5')");
    exec("insert into RATEIO_PAGAMENTO (PKEMP, NEMPG, ORDPGSEQ, NUMSUB, DTLAN, VALOR, CONTA)"
         " values (3, 3, 1, 1, '2024-02-06', 800, '5')");
    exec("insert into DESSUB (PKEMP, NUMSUB, DATAE, VADEM) values (2, 1, '2024-02-05', 40)");
    exec("insert into RATEIO_PAGAMENTO (PKEMP, NEMPG, ORDPGSEQ, NUMSUB, DTLAN, VALOR, CONTA)"
         " values (2, 2, 1, 1, '2024-02-07', 15, '5')");

    BAL_DESP w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 2);
    const QString z13(13, u'0');
    const QString expected = QStringLiteral("020104122000200002001339039") + QStringLiteral("0000")
        + QStringLiteral("0000000150000") + z13 + QStringLiteral("0000000032000") + z13 + z13
        + QStringLiteral("0000000015000") + z13 + z13 + QStringLiteral("0000000040000")
        + QStringLiteral("0000000025000") + QStringLiteral("0000000010000") + z13 + z13 + z13
        + QStringLiteral("0000") + QStringLiteral("0000000003000") + QStringLiteral("0000000004000")
        + QStringLiteral("0000000007000") + QStringLiteral("15000000");
    EXPECT_EQ(lines[0], expected);
    // Committed under a resource the allocations lack: its own line, the
    // allocation's fields zero, so no amount is lost.
    const QString other = QStringLiteral("020104122000200002001339039") + QStringLiteral("0000") + z13.repeated(8)
        + QStringLiteral("0000000005500") + QStringLiteral("0000000004000") + QStringLiteral("0000000001500")
        + z13 + z13 + z13 + QStringLiteral("0000") + z13 + z13 + z13 + QStringLiteral("19990000");
    EXPECT_EQ(lines[1], other);
    EXPECT_EQ(lastStatus(), FileStatus::Written);
}

TEST_F(BalDespFile, ExtraordinaryAndSpecialCreditsAndAllocationsWithoutLine)
{
    allocation(10, 1, "00001", "0", "'N'", "'EX'");
    allocation(11, 1, "00002", "0", "'N'", "'ES'");
    allocation(12, 1, "00003", "100", "'S'", "'OR'");   // extra-budgetary: no line
    allocation(13, 1, "00004", "100", "NULL", "'OR'");  // EXTRA null: no line
    allocation(14, 1, "00005", "NULL", "'N'", "NULL");  // no allocated amount: zeros
    movement(10, 1, "200");
    movement(11, 3, "60");
    BAL_DESP w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 3);
    for (const QString& l : lines)
        EXPECT_EQ(l.size(), 264);
    EXPECT_EQ(at(lineOf(lines, "00001"), 58, 96), QString(26, u'0') + QStringLiteral("0000000020000"));
    EXPECT_EQ(at(lineOf(lines, "00002"), 58, 96),
              QString(13, u'0') + QStringLiteral("0000000006000") + QString(13, u'0'));
    EXPECT_EQ(at(lineOf(lines, "00005"), 28, 264), QString(229, u'0') + QStringLiteral("15000000"));
}

// Each execution amount counts what falls in the period by its own date:
// a commitment of now whose payment comes after the period's end (one of
// last year on this year's budget is an error of its record). A key is written for what
// it had in the period, even when its amounts cancel out; a key whose only
// rows fall outside the period, or are reinforcements, has no line.
TEST_F(BalDespFile, ExecutionAmountsCountByTheirOwnDates)
{
    allocation(10, 1, "00001", "100", "'N'", "'OR'");
    const auto commitmentOn = [](int pkemp, const char* datae, const char* vadem, const char* frc,
                                 const char* reforco = "NULL") {
        exec(QStringLiteral("insert into DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, FRC, REFORCO, CODIF) values"
                            " (%1, %1, 10, '%2', %3, '%4', %5, 77)")
                 .arg(pkemp).arg(QLatin1String(datae), QLatin1String(vadem), QLatin1String(frc),
                                 QLatin1String(reforco)));
    };
    const auto liquidation = [](int pkemp, int numsub, const char* datae, const char* vadem) {
        exec(QStringLiteral("insert into DESSUB (PKEMP, NUMSUB, DATAE, VADEM) values (%1, %2, '%3', %4)")
                 .arg(pkemp).arg(numsub).arg(QLatin1String(datae), QLatin1String(vadem)));
    };
    // Of the commitment's latest liquidation.
    const auto payment = [](int pkemp, int seq, const char* dtlan, const char* valor) {
        exec(QStringLiteral("insert into RATEIO_PAGAMENTO (PKEMP, NEMPG, ORDPGSEQ, NUMSUB, DTLAN, VALOR, CONTA)"
                            " values (%1, %1, %2, (SELECT MAX(NUMSUB) FROM DESSUB WHERE PKEMP = %1), '%3', %4, '5')")
                 .arg(pkemp).arg(seq).arg(QLatin1String(dtlan), QLatin1String(valor)));
    };
    // Last year's, liquidated and paid now, on an allocation of this year's
    // budget: the court reads it as carried over, which the balance does not
    // count, so it is an error of its record and no line counts it.
    commitmentOn(1, "2023-11-20", "900", "2001");
    liquidation(1, 1, "2023-12-01", "300");
    liquidation(1, 2, "2024-01-15", "600");
    payment(1, 1, "2024-03-31", "250");
    commitmentOn(2, "2024-02-01", "80", "2002");    // paid after the period's end
    liquidation(2, 1, "2024-03-01", "80");
    payment(2, 1, "2024-04-01", "80");
    commitmentOn(3, "2024-01-10", "50", "2003");    // a commitment and its annulment
    commitmentOn(4, "2024-02-10", "-50", "2003");
    commitmentOn(5, "2024-04-02", "70", "2004");    // after the period: no line
    liquidation(5, 1, "2024-04-03", "70");
    commitmentOn(6, "2024-02-01", "40", "2005", "'S'");   // a reinforcement: no line
    liquidation(6, 1, "2024-02-02", "40");

    BAL_DESP w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    const QString z13(13, u'0');
    // EMPENHADO, LIQUIDADO, PAGO and the resource of each line.
    const auto execution = [&](const QString& line) { return at(line, 136, 174) + at(line, 257, 260); };
    EXPECT_EQ(at(lines[0], 257, 260) + at(lines[0], 32, 44), QStringLiteral("1500") + QStringLiteral("0000000010000"));
    EXPECT_EQ(execution(lines[0]), z13 + z13 + z13 + QStringLiteral("1500"));
    EXPECT_EQ(execution(lines[1]), QStringLiteral("0000000008000") + QStringLiteral("0000000008000") + z13
                                       + QStringLiteral("2002"));
    EXPECT_EQ(execution(lines[2]), z13 + z13 + z13 + QStringLiteral("2003"));
    ASSERT_EQ(ctx->errorLog.rows().size(), 1u);
    EXPECT_EQ(ctx->errorLog.rows().front().seq, u"EMP_ANO");
    EXPECT_EQ(ctx->errorLog.rows().front().id, u"EMPENHO 1, CHAVE 1");
}

TEST_F(BalDespFile, EmptyAllocationResult)
{
    allocation(20, 2, "02001", "777", "'N'", "'OR'");
    BAL_DESP w;
    EXPECT_TRUE(run(w).isEmpty());
    EXPECT_EQ(lastStatus(), FileStatus::NothingFound);
}

// An amount too large for its 13 digits: the line is still whole, the
// record goes to the run's error log naming file, line, field and value,
// and the file is marked as holding incorrect data.
TEST_F(BalDespFile, AmountTooLargeForItsFieldIsAnErrorOfTheRecord)
{
    allocation(10, 1, "00001", "1000", "'N'", "'OR'");
    allocation(11, 1, "00002", "1000000000000", "'N'", "'OR'");
    BAL_DESP w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].size(), 264);
    EXPECT_TRUE(ctx->errorsLogged());
    ASSERT_EQ(ctx->errorLog.rows().size(), 1u);
    const auto& row = ctx->errorLog.rows().front();
    EXPECT_EQ(row.tipo, u"BAL_DESP.txt");
    EXPECT_TRUE(row.id.startsWith(u"Linha 3, órgão ")) << row.id.toStdString();
    EXPECT_TRUE(row.id.contains(u", elemento ")) << row.id.toStdString();
    EXPECT_TRUE(row.erro.contains(u"1.000.000.000.000,00")) << row.erro.toStdString();
    EXPECT_TRUE(row.erro.contains(u"DOTAC")) << row.erro.toStdString();
    EXPECT_EQ(lastStatus(), FileStatus::Incorrect);
}
