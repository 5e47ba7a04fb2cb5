// The extra-budgetary totals and the cash and bank account list.
#include "WriterFixture.h"

#include "siapc/writers/CTA_DISP.h"
#include "siapc/writers/RD_EXTRA.h"

using namespace volda::siapc;
using volda::siapc::test::WriterFixture;

namespace {

class ExtraAccountFiles : public WriterFixture {
public:
    void SetUp() override
    {
        WriterFixture::SetUp();
        for (const char* t : {"CONDIA_TCE", "EXTRA", "DESCON_DETALHE"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        exec("update TABEMPRESA set TIPO_TCE4 = '0001' where EMPRESA = 1");
        exec("update TABEMPRESA set TIPO_TCE4 = '0002' where EMPRESA = 2");
        exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, CODTCE) values (10, '00', '01', '01')");
        exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, CODTCE) values (10, '00', '02', '02')");
        ctx->prep.Mes_Fim = 3;
    }

    static void journal(int ug, const char* date, const char* balco, const char* debit, const char* credit,
                        const char* foninduso = "NULL", const char* fonro = "NULL", const char* foncodigo = "NULL")
    {
        exec(QStringLiteral("insert into CONDIA_TCE (UG, DATAE, IE, BALCO, DEBIT, CREDI, FONINDUSO, FONRO,"
                            " FONCODIGO) values (%1, '%2', 10, '%3', %4, %5, %6, %7, %8)")
                 .arg(ug).arg(QLatin1String(date))
                 .arg(QLatin1String(balco), QLatin1String(debit), QLatin1String(credit),
                      QLatin1String(foninduso), QLatin1String(fonro), QLatin1String(foncodigo)));
    }

    // An extra-budgetary account of `empresa` with its allocation record.
    static void extra(int code, int empresa, const char* balco)
    {
        exec(QStringLiteral("insert into EXTRA (EXTRA, NOME, EMPRESA, BALCO_TCE) values (%1, 'X', %2, '%3')")
                 .arg(code).arg(empresa).arg(QLatin1String(balco)));
        allocation(code, empresa, 100 + code);
    }
    static void allocation(int code, int empresa, int ficha)
    {
        exec(QStringLiteral("insert into DESDIS (FICHA, EMPRESA, EXTRA, FICHA_EXTRA) values (%1, %2, 'S', %3)")
                 .arg(ficha).arg(empresa).arg(code));
    }

    // A bank account with one resource detail and, when `entryDate` is
    // given, an entry of its account with the same resources.
    static void bank(const char* conta, const char* contac, int empresa, const char* banco, const char* agencia,
                     const char* balco, const char* kolv, const char* saldo, const char* foninduso,
                     const char* fonro, const char* foncodigo, const char* entryDate)
    {
        exec(QStringLiteral("insert into DESCON (CONTA, CONTAC, EMPRESA, BANCO, AGENCIA) values"
                            " ('%1', '%2', %3, '%4', '%5')")
                 .arg(QLatin1String(conta), QLatin1String(contac)).arg(empresa)
                 .arg(QLatin1String(banco), QLatin1String(agencia)));
        exec(QStringLiteral("insert into DESCON_DETALHE (CONTA, BALCO_TCE, BALCO_KOLV, SALDOINICIAL, FONINDUSO,"
                            " FONRO, FONCODIGO) values ('%1', '%2', '%3', %4, %5, %6, %7)")
                 .arg(QLatin1String(conta), QLatin1String(balco), QLatin1String(kolv), QLatin1String(saldo),
                      QLatin1String(foninduso), QLatin1String(fonro), QLatin1String(foncodigo)));
        if (entryDate)
            journal(empresa, entryDate, balco, "10", "0", foninduso, fonro, foncodigo);
    }
};

} // namespace

TEST_F(ExtraAccountFiles, ExtraTotalsBySideAndKind)
{
    extra(1, 1, "2188101010000");
    allocation(1, 1, 201);   // a second allocation of the same unit: counted once
    extra(2, 1, "1138101010000");
    extra(3, 1, "2188201000000");
    extra(4, 1, "2188103000000");
    extra(5, 1, "2188108000000");
    extra(6, 2, "2188101010000");   // other entity
    extra(7, 1, "3111000000000");   // not an extra-budgetary code
    journal(1, "2024-03-02", "2188101010000", "100", "0");
    journal(1, "2024-03-03", "2188101010000", "0", "250");
    journal(1, "2024-04-03", "2188101010000", "999", "0");   // after the period
    journal(1, "2024-03-03", "1138101010000", "80", "0");
    journal(1, "2024-03-03", "2188201000000", "0", "10");
    journal(1, "2024-03-03", "2188103000000", "0", "20");
    journal(1, "2024-03-03", "2188108000000", "0", "30");
    journal(2, "2024-03-03", "2188101010000", "0", "500");
    journal(1, "2024-03-03", "3111000000000", "0", "40");

    RD_EXTRA w;
    const QStringList lines = run(w);
    EXPECT_EQ(lines, QStringList({
        "000000011381010100000001" "0000000008000" "D07" "0000",
        "000000021881010100000001" "0000000010000" "D04" "0000",
        "000000021881010100000001" "0000000025000" "R04" "0000",
        "000000021881030000000001" "0000000002000" "R03" "0000",
        "000000021881080000000001" "0000000003000" "R06" "0000",
        "000000021882010000000001" "0000000001000" "R04" "0000",
    }));
    EXPECT_EQ(lastStatus(), FileStatus::Written);
}

TEST_F(ExtraAccountFiles, ExtraWithoutMovementIsNothingFound)
{
    extra(1, 1, "2188101010000");
    RD_EXTRA w;
    EXPECT_TRUE(run(w).isEmpty());
    EXPECT_EQ(lastStatus(), FileStatus::NothingFound);
}

TEST_F(ExtraAccountFiles, BankAccountsGoldenLinesAndSelection)
{
    ctx->settings.ctaDisp = QStringLiteral("a.CONTA, ");
    bank("1234-5", "777-7", 1, "104", "0567", "1111119010000", "3111000000000", "100", "'0001'", "'1001'",
         "'1500'", "2024-02-10");
    bank("12345-X", "888-8", 1, "001", "1234-5", "1111119020000", "3114000000000", "0", "'0002'", "'0000'",
         "'1600'", "2024-03-31");
    bank("1234-6", "999-9", 1, "0104", "1", "1111119030000", "9999000000000", "50", "NULL", "NULL", "NULL",
         "2024-01-15");
    bank("A4", "1", 1, "001", "1", "1111119040000", "3111", "0", "NULL", "NULL", "NULL", "2024-05-01");
    bank("A5", "1", 1, "001", "1", "1135101000000", "3111", "0", "NULL", "NULL", "NULL", "2024-02-01");
    bank("A6", "1", 2, "001", "1", "1111119060000", "3111", "0", "NULL", "NULL", "NULL", "2024-02-01");
    bank("A7", "1", 1, "001", "1", "1111119070000", "3111", "0", "'0001'", "NULL", "NULL", nullptr);
    journal(1, "2024-02-01", "1111119070000", "10", "0", "'0009'");   // other resources

    CTA_DISP w;
    const QStringList lines = run(w);
    EXPECT_EQ(lines, QStringList({
        "00000001111119010000" "0001" "0001" "00104" "00567" "00000000006000012345" "11" "0000" "1500" "1001",
        "00000001111119020000" "0001" "0000" "00001" "12345" "0000000000000012345X" "31" "0000" "1600" "0000",
        "00000001111119030000" "0001" "0000" "00104" "00001" "00000000000000012346" "41" "0000" "0000" "0000",
    }));
    EXPECT_EQ(lastStatus(), FileStatus::Written);
}

TEST_F(ExtraAccountFiles, BankAccountNumberColumnAndEntityClass)
{
    exec("update TABEMPRESA set TIPO = 8 where EMPRESA = 2");
    bank("1234-5", "55-5", 2, "001", "1", "1111119010000", "3112000000000", "0", "NULL", "NULL", "NULL",
         "2024-03-01");
    ctx->prep.filter = EntityFilter({1, 2});
    struct Case { const char* setting; const char* number; } cases[] = {
        {"a.CONTA, ", "00000000000000012345"},
        {"a.CONTA,", "00000000000000012345"},
        {"a.CONTAC as CONTA, ", "00000000000000000555"},
    };
    for (const Case& c : cases) {
        ctx->settings.ctaDisp = QString::fromLatin1(c.setting);
        CTA_DISP w;
        const QStringList lines = run(w);
        ASSERT_EQ(lines.size(), 1) << c.setting;
        EXPECT_EQ(at(lines[0], 39, 58), QLatin1String(c.number)) << c.setting;
        EXPECT_EQ(at(lines[0], 59, 60), u"23") << c.setting;
        EXPECT_EQ(at(lines[0], 21, 24), u"0002") << c.setting;
    }
}

// A budget unit stored for an entity that is not a code of the register
// (letters, a unit the register lacks, none) never reaches a line as 0000:
// the entity's lines are left out and the file logs the entity.
TEST_F(ExtraAccountFiles, AUnitNotOfTheRegisterLeavesItsEntitysLinesOutWithAnError)
{
    ctx->settings.ctaDisp = QStringLiteral("a.CONTA, ");
    ctx->prep.filter = EntityFilter({1, 2});
    extra(1, 1, "2188101010000");
    extra(2, 2, "2188101010000");
    journal(1, "2024-03-02", "2188101010000", "100", "0");
    journal(2, "2024-03-02", "2188101010000", "70", "0");
    bank("1234-5", "1", 1, "001", "1", "1111119010000", "3111", "0", "NULL", "NULL", "NULL", "2024-03-01");
    bank("1234-6", "1", 2, "001", "1", "1111119020000", "3111", "0", "NULL", "NULL", "NULL", "2024-03-01");
    struct Case { const char* stored; const char* says; } cases[] = {
        {"'abcd'", "\"abcd\""}, {"'0901'", "\"0901\""}, {"NULL", "não tem"}, {"''", "não tem"},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("update TABEMPRESA set TIPO_TCE4 = %1 where EMPRESA = 1").arg(QLatin1String(c.stored)));
        RD_EXTRA extraFile;
        CTA_DISP bankFile;
        for (PadWriter* w : std::initializer_list<PadWriter*>{&extraFile, &bankFile}) {
            ctx->errorLog.clear();
            const QStringList lines = run(*w);
            // The unit is at 21..24 in both files.
            ASSERT_EQ(lines.size(), 1) << c.stored << " " << w->fileName().toStdString();
            EXPECT_EQ(at(lines[0], 21, 24), u"0002") << c.stored;
            EXPECT_EQ(lastStatus(), FileStatus::Incorrect) << c.stored;
            ASSERT_EQ(ctx->errorLog.rows().size(), 1u) << c.stored;
            const auto& row = ctx->errorLog.rows().front();
            EXPECT_EQ(row.tipo, w->fileName());
            EXPECT_EQ(row.id, u"Entidade 1");
            EXPECT_TRUE(row.erro.contains(QString::fromUtf8(c.says))) << row.erro.toStdString();
        }
    }
}

TEST_F(ExtraAccountFiles, AccountNumberByBank)
{
    EXPECT_EQ(numeroContaCTA_DISP(QStringLiteral(" 104 "), QStringLiteral("1234-5")), u"00000000006000012345");
    EXPECT_EQ(numeroContaCTA_DISP(QStringLiteral("104"), QStringLiteral("9876543210-x")), u"0000000000676543210X");
    EXPECT_EQ(numeroContaCTA_DISP(QStringLiteral("0104"), QStringLiteral("1234-5")), u"00000000000000012345");
    EXPECT_EQ(numeroContaCTA_DISP(QStringLiteral("237"), QStringLiteral("12345-X")), u"0000000000000012345X");
}

TEST(ExtraAccountLayouts, RecordLengths)
{
    struct Case { const PadLayout& layout; int length; } cases[] = {
        {RD_EXTRA_layout(), 44}, {CTA_DISP_layout(), 72},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.layout.length(), c.length) << c.layout.name();
}
