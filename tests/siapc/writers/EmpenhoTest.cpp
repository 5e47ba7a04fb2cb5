// The commitment file: golden line, resource columns of both passes, kind
// flags, procurement codes, commitment numbers and the empty file.
#include "WriterFixture.h"

#include <QTemporaryDir>

#include "siapc/run/LineSpool.h"
#include "siapc/writers/EMPENHO.h"
#include "siapc/writers/ExpenditureFiles.h"

using namespace volda::siapc;
using volda::siapc::test::WriterFixture;

namespace {

class EmpenhoFile : public WriterFixture {
public:
    void SetUp() override
    {
        WriterFixture::SetUp();
        exec("insert into DESFOR (CODIF, NOME) values (77, 'FORNECEDOR')");
        exec("insert into DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA,"
             " PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, FONINDUSO, FONCODIGO, FONRO, DOTAC,"
             " EXTRA, CREDITO) values (10, 1, '02', '01', '04', '122', '0002', '2001', '3', '3',"
             " '90', '39', '1500', '1500', '0001', 1000, 'N', 'OR')");
        // The chart has the commitments' heading, so RUBRICA lists it.
        exec("delete from TABCATEC");
        exec("delete from VOLDA_RUBRICA");
        exec("insert into TABCATEC (CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME, TIPO_CAT,"
             " VALIDO) values ('3.3.90.39.72', '3', '3', '90', '39', '72', 'APOIO', 'A', 'S')");
    }

    // Commitments of 2021 and 2023 under an agreement with two counterpart
    // resources; the 2023 one has its linked columns in the MGS pass only.
    static void linkedCommitments()
    {
        exec("insert into CADCONV (CONVENIO) values (3)");
        exec("insert into CADCONV_DETALHE (CONVENIO, FONINDUSO, CONTRAPARTIDA) values (3, '1600', 'S')");
        exec("insert into CADCONV_DETALHE (CONVENIO, FONINDUSO, CONTRAPARTIDA) values (3, '1700', 'S')");
        const QString cols = QStringLiteral("ANO_RESTO, FRI, CONVENIO, FONRO");
        commitment(1, "10", cols, QStringLiteral("'2021', '1600', 3, '0020'"));
        commitment(2, "10", cols, QStringLiteral("'2023', '1600', 3, '0020'"));
        commitment(3, "10", cols, QStringLiteral("'2021', '1600', 3, '1070'"));
    }

    // A commitment of allocation 10 dated in March; `cols`/`vals` add columns.
    static void commitment(int pkemp, const char* vadem, const QString& cols = {},
                           const QString& vals = {})
    {
        exec(QStringLiteral("insert into DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CODIF, CATEC, DESDOBRO,"
                            " SUBDESDOBRO, PRODU%1) values (%2, %3, 10, '2024-03-05', %4, 77, '3.3.90.39.72', '72',"
                            " '000.001', 'MATERIAL DE ESCRITORIO'%5)")
                 .arg(cols.isEmpty() ? QString() : QStringLiteral(", ") + cols)
                 .arg(pkemp).arg(pkemp * 100 + 23).arg(QLatin1String(vadem))
                 .arg(vals.isEmpty() ? QString() : QStringLiteral(", ") + vals));
    }
};

} // namespace

TEST_F(EmpenhoFile, GoldenLineWithProcurement)
{
    exec("insert into CADLICITACAO (NLICITACAO, NUMLIC, MASCMOD, ANOMOD, ESPECIETCE)"
         " values (5, 9, '12/2024', '2024', '8')");
    exec("insert into CADLIC (NUMLIC, NUMPRO, ANOMOD, REGISTROPRECO, TIPOOBJETO_TCE)"
         " values (9, '0034/2024', '2024', 'S', 'PRE01')");
    commitment(1, "1234.50", "NUMLIC, CPECULIAR", "5, '501'");
    EMPENHO w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 1);
    const QString expected = QStringLiteral("0201041220002000020010339039720000010000000000020240001")
        + QStringLiteral("23") + QStringLiteral("05032024") + QStringLiteral("0000000123450+")
        + QStringLiteral("0000000077") + QString(165, u' ') + QStringLiteral("000  S")
        + QString(20, u' ') + QStringLiteral("00000000000000342024") + QStringLiteral("2024")
        + QStringLiteral("MATERIAL DE ESCRITORIO").leftJustified(400) + QStringLiteral("PRE00IN")
        + QString(14, u'0') + QStringLiteral("000015000001");
    EXPECT_EQ(lines[0], expected);
    EXPECT_EQ(lastStatus(), FileStatus::Written);
}

TEST_F(EmpenhoFile, AmountSignSharedProcurementAndDescription)
{
    exec("insert into CADLIC_COMPARTILHADA (PK_CADLIC_COMPARTILHADA, CNPJ)"
         " values (4, '11.222.333/0001-44')");
    commitment(1, "1234.50");
    commitment(2, "-1234.50", "LICIT_COMPARTILHADA, FK_CADLIC_COMPARTILHADA", "'S', 4");
    exec("update DESPES set PRODU = ' - ' where PKEMP = 2");
    commitment(3, "0.00");   // a zero commitment is no line
    EMPENHO w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 2);
    for (const QString& l : lines)
        EXPECT_EQ(l.size(), 737);
    EXPECT_EQ(at(lines[0], 66, 79), u"0000000123450+");
    EXPECT_EQ(at(lines[1], 66, 79), u"0000000123450-");
    // Neither procurement nor shared procurement: "X" and fourteen zeros.
    EXPECT_EQ(at(lines[0], 711, 725), QStringLiteral("X") + QString(14, u'0'));
    EXPECT_EQ(at(lines[1], 711, 725), u"S11222333000144");
    EXPECT_EQ(at(lines[1], 305, 704), QStringLiteral("NADA INFORMADO").leftJustified(400));
    EXPECT_EQ(at(lines[0], 705, 707), u"NSA");
}

TEST_F(EmpenhoFile, LinkedResourceColumnsByYearAndPass)
{
    linkedCommitments();

    struct Case {
        RunPass pass;
        const char* year2021;   // positions 37-44 and 726-729 of the 2021 line
        const char* year2023;
        const char* code1070;   // 726-729 and 734-737 of the 1070 line
    } cases[] = {
        {RunPass::Normal, "160017000020", "000000000000", "00001070"},
        {RunPass::Mgs, "160017000020", "160017000020", "00001070"},
    };
    for (const Case& c : cases) {
        ctx->pass = c.pass;
        EMPENHO w;
        const QStringList lines = run(w);
        ASSERT_EQ(lines.size(), 3);
        // The counterpart is the agreement's other counterpart resource.
        EXPECT_EQ(at(lines[0], 37, 44) + at(lines[0], 726, 729), QLatin1String(c.year2021));
        EXPECT_EQ(at(lines[1], 37, 44) + at(lines[1], 726, 729), QLatin1String(c.year2023));
        EXPECT_EQ(at(lines[2], 726, 729) + at(lines[2], 734, 737), QLatin1String(c.code1070));
        EXPECT_EQ(at(lines[1], 48, 57), u"2023000223");
    }
}

TEST_F(EmpenhoFile, MgsPassCopiesTheLinesTheNormalPassSpooled)
{
    linkedCommitments();
    exec("update DESPES set PRODU = 'ÁGUA “MINERAL”', VADEM = -10 where PKEMP = 1");
    ctx->pass = RunPass::Normal;
    EMPENHO plainNormal;
    const QStringList normal = run(plainNormal);
    ctx->pass = RunPass::Mgs;
    EMPENHO plainMgs;
    const QStringList mgs = run(plainMgs);
    ASSERT_EQ(mgs.size(), 3);
    ASSERT_NE(normal, mgs);

    QTemporaryDir spoolFolder;
    LineSpool spool(spoolFolder.path());
    ctx->pass = RunPass::Normal;
    EMPENHO spooling(&spool);
    EXPECT_EQ(run(spooling), normal);
    ASSERT_TRUE(spool.isComplete());
    // The MGS pass no longer needs the database.
    exec("delete from DESPES");
    ctx->pass = RunPass::Mgs;
    EMPENHO copying(&spool);
    EXPECT_EQ(run(copying), mgs);
    EXPECT_EQ(lastStatus(), FileStatus::Written);

    // A spool the normal pass never filled: the MGS pass reads the database.
    LineSpool unused(spoolFolder.path());
    EMPENHO reading(&unused);
    EXPECT_TRUE(run(reading).isEmpty());
    EXPECT_EQ(lastStatus(), FileStatus::NothingFound);
}

TEST_F(EmpenhoFile, CarriedOverClassificationReplacesTheAllocations)
{
    commitment(1, "10", "ANO_RESTO, CODLO_ANT, CFPRO_ANT, CATEC_ANT",
               "'2022', '103051', '10.301.0010.1005', '4.4.90.52.00'");
    EMPENHO w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(at(lines[0], 1, 36), u"305110301001000001005044905200000001");
    EXPECT_EQ(at(lines[0], 710, 710), u"X");
}

TEST_F(EmpenhoFile, EmptyResultWritesTheFrameOnly)
{
    commitment(1, "10", "REFORCO", "'S'");
    EMPENHO w;
    EXPECT_TRUE(run(w).isEmpty());
    EXPECT_EQ(lastStatus(), FileStatus::NothingFound);
}

TEST(EmpenhoRules, KindFlagOfTheHeading)
{
    struct Case { const char* heading; const char* flag; } cases[] = {
        {"319004150000000", "O"}, {"319013010000000", "O"}, {"319094000000000", "I"},
        {"319011010000000", "F"}, {"339039720000000", "I"}, {"339039410000000", "I"},
        {"339014000000000", "I"}, {"339030000000000", "X"}, {"449052000000000", "X"},
        {"449013000000000", "O"}, {"", "X"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EMPENHO::kindFlag(QLatin1String(c.heading)), QLatin1String(c.flag)) << c.heading;
}

TEST(EmpenhoRules, ProcurementKindCode)
{
    struct Case { const char* especie; const char* licit; const char* code; } cases[] = {
        {"1", "", "CHP"}, {"12", "", "RDC"}, {"22", "", "DPV"}, {"23", "", "NSA"},
        {"", "DISPENSA (ART. 24)", "DPV"}, {"", "CONVITE", "NSA"}, {"5", "DISPENSA (ART. 24)", "CPC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EMPENHO::procurementKind(QLatin1String(c.especie), QLatin1String(c.licit)),
                  QLatin1String(c.code)) << c.especie;
}

TEST(EmpenhoRules, CommitmentNumberKeepsThirteenCharacters)
{
    RunSettings plain;
    RunSettings listed;
    listed.municipio = QStringLiteral("ITAQUI");
    listed.municipiosNumeroEntidade = {QStringLiteral("ITAQUI")};
    struct Case { const RunSettings* s; const char* entity; const char* nempg; const char* number; } cases[] = {
        {&plain, "1", "123", "0002024000123"},
        {&plain, "12", "1234567", "0002024234567"},
        {&listed, "1", "123", "0002024100123"},
        // An entity code of two digits: year, entity and number all kept.
        {&listed, "12", "123", "0020241200123"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expenditure::commitmentNumber(*c.s, QStringLiteral("2024"), QLatin1String(c.entity),
                                                QLatin1String(c.nempg)),
                  QLatin1String(c.number));
}

TEST_F(EmpenhoFile, MunicipalityListsChangeNumberAndHeading)
{
    commitment(1, "10");
    ctx->settings.municipio = QStringLiteral("ITAQUI");
    ctx->settings.municipiosNumeroEntidade = {QStringLiteral("ITAQUI")};
    ctx->settings.municipiosRubricaZero = {QStringLiteral("ITAQUI")};
    EMPENHO w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(at(lines[0], 22, 36), u"339039720000010");
    EXPECT_EQ(at(lines[0], 45, 57), u"0002024100123");
}

TEST_F(EmpenhoFile, SubBreakdownFillsTheHeadingsLastSixDigits)
{
    struct Case {
        const char* subdesdobro;
        const char* heading;
    };
    const Case cases[] = {
        {"'000.001'", "033903972000001"},
        {"'03'", "033903972030000"},   // first level only: zeros to its right
        {"'01.02'", "033903972010200"},
        {"NULL", "033903972000000"},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        commitment(i + 1, "10");
        exec(QStringLiteral("update DESPES set SUBDESDOBRO = %1 where PKEMP = %2")
                 .arg(QLatin1String(cases[i].subdesdobro)).arg(i + 1));
    }
    EMPENHO w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(at(lines[i], 22, 36), QLatin1String(cases[i].heading)) << cases[i].subdesdobro;
}

TEST_F(EmpenhoFile, CommitmentTooLargeForItsFieldIsLoggedNotCut)
{
    commitment(1, "10");
    commitment(2, "9999999999999.99");   // read back as 99,999,999,999.99 if cut
    EMPENHO w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 2);
    ASSERT_EQ(ctx->errorLog.rows().size(), 1u);
    const auto& row = ctx->errorLog.rows().front();
    EXPECT_EQ(row.tipo, u"EMPENHO.txt");
    EXPECT_EQ(row.id, u"Linha 3, empenho 0002024000223");
    EXPECT_TRUE(row.erro.contains(u"9.999.999.999.999,99")) << row.erro.toStdString();
    EXPECT_TRUE(row.erro.contains(u"VADEM")) << row.erro.toStdString();
    EXPECT_EQ(lastStatus(), FileStatus::Incorrect);
    // The run publishes nothing of a set with a cut amount.
    ASSERT_EQ(ctx->cutAmounts.size(), 1u);
    EXPECT_EQ(ctx->cutAmounts[0].record, u"empenho 0002024000223");
    EXPECT_FALSE(ctx->cutAmounts[0].mgs);
}

// A heading RUBRICA does not list (the chart lacks it or holds it as not
// valid) is an error of each commitment that uses it; the chart's heading,
// a commitment's breakdown of a valid heading or the own register's code
// lists it.
namespace {

struct HeadingCase {
    const char* name;
    const char* setUp;
    bool listed;
    friend std::ostream& operator<<(std::ostream& o, const HeadingCase& c) { return o << c.name; }
};

const HeadingCase kHeadingCases[] = {
    {"chart without the heading", "delete from TABCATEC", false},
    {"heading not valid", "update TABCATEC set VALIDO = 'N'", false},
    {"breakdown of a valid heading", "update TABCATEC set VALIDO = 'S'", true},
    {"the chart's own heading", "update DESPES set SUBDESDOBRO = NULL, CATEC = NULL", true},
    {"own register",
     "insert into VOLDA_RUBRICA (RUBRANO, RUBRCOD, RUBRNOME, RUBRTPNIVEL, RUBRNUMNIVEL, RUBRTIPO, RUBRCODENTGRP)"
     " values (2024, '033903972000001', 'PROPRIA', 'A', '07', 'E', 1)",
     true},
};

class EmpenhoHeading : public EmpenhoFile, public ::testing::WithParamInterface<HeadingCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, EmpenhoHeading, ::testing::ValuesIn(kHeadingCases));

} // namespace

TEST_P(EmpenhoHeading, NotListedByRubricaIsAnErrorOfItsCommitment)
{
    const HeadingCase& c = GetParam();
    ctx->prep.TipoEntidade = QStringLiteral("E");
    ctx->prep.CodGrpEnt = 1;
    commitment(1, "10");
    commitment(2, "20");
    if (QByteArrayView(c.name) == "own register")
        exec("delete from TABCATEC");
    exec(c.setUp);
    EMPENHO w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 2);   // the lines stay: the log says what to fix
    if (c.listed) {
        EXPECT_TRUE(ctx->errorLog.isEmpty());
        EXPECT_EQ(lastStatus(), FileStatus::Written);
        return;
    }
    EXPECT_EQ(lastStatus(), FileStatus::Incorrect);
    ASSERT_EQ(ctx->errorLog.rows().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const auto& row = ctx->errorLog.rows()[std::size_t(i)];
        EXPECT_EQ(row.tipo, u"EMPENHO.txt");
        EXPECT_EQ(row.id, QStringLiteral("Empenho ") + at(lines[i], 45, 57).trimmed());
        EXPECT_TRUE(row.erro.contains(u"33903972000001")) << row.erro.toStdString();
    }
}

// Rows of one number (a commitment and its annulments) come in the order
// of their commitment rows, and two equal rows (two annulments of one
// amount on one day) are two lines.
TEST_F(EmpenhoFile, RowsOfOneNumberInTheOrderOfTheirCommitmentRows)
{
    for (const auto& [pkemp, vadem] :
         {std::pair{9, "-5"}, std::pair{4, "100"}, std::pair{7, "-5"}, std::pair{2, "-30"}})
        exec(QStringLiteral("insert into DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CODIF, DESDOBRO, SUBDESDOBRO,"
                            " PRODU) values (%1, 55, 10, '2024-03-05', %2, 77, '72', '000.001', 'MATERIAL')")
                 .arg(pkemp).arg(QLatin1String(vadem)));
    EMPENHO w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 4);
    QStringList amounts;
    for (const QString& l : lines)
        amounts << at(l, 66, 79);
    EXPECT_EQ(amounts, QStringList({"0000000003000-", "0000000010000+", "0000000000500-", "0000000000500-"}));
}

// A line's description is that of the first commitment row of its number and
// allocation, even a row the file leaves out (a reinforcement, a zero amount,
// a row after the period); rows stored out of key order keep the key order,
// and another number's rows stored among them stay apart.
TEST_F(EmpenhoFile, DescriptionOfTheFirstRowOfTheNumberAndAllocation)
{
    exec("insert into DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA,"
         " PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, FONINDUSO, FONCODIGO, FONRO, DOTAC,"
         " EXTRA, CREDITO) values (11, 1, '02', '01', '04', '122', '0002', '2001', '3', '3',"
         " '90', '39', '1500', '1500', '0001', 1000, 'N', 'OR')");
    struct Row {
        int pkemp, number, allocation;
        const char* date;
        const char* amount;
        const char* reinforcement;
        const char* text;
    } rows[] = {
        // Of number 55, 6 is the commitment and the others shown its annulments.
        {9, 55, 11, "2024-03-05", "-30", "N", "OUTRO DA 11"},
        {8, 55, 10, "2024-03-06", "-20", "N", "OUTRO DA 10"},
        {4, 54, 10, "2024-03-02", "7", "N", "NUMERO 54"},
        {5, 55, 10, "2024-03-04", "10", "S", "PRIMEIRO DA 10"},
        {3, 55, 11, "2024-04-02", "40", "N", "DEPOIS DO PERIODO"},
        {6, 55, 11, "2024-03-05", "50", "N", "SEGUNDO DA 11"},
        {2, 55, 10, "2024-03-01", "0", "N", "ANTES, SEM VALOR"},
        {7, 56, 10, "2024-03-01", "1", "N", ""},
    };
    for (const Row& r : rows)
        exec(QStringLiteral("insert into DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CODIF, DESDOBRO, SUBDESDOBRO,"
                            " REFORCO, PRODU) values (%1, %2, %3, '%4', %5, 77, '72', '000.001', '%6', '%7')")
                 .arg(r.pkemp).arg(r.number).arg(r.allocation).arg(QLatin1String(r.date))
                 .arg(QLatin1String(r.amount), QLatin1String(r.reinforcement), QLatin1String(r.text)));
    EMPENHO w;
    const QStringList lines = run(w);
    QStringList got;
    for (const QString& l : lines)
        got << at(l, 52, 57) + u' ' + at(l, 305, 704).trimmed();
    EXPECT_EQ(got, QStringList({"000054 NUMERO 54", "000055 DEPOIS DO PERIODO", "000055 ANTES, SEM VALOR",
                                "000055 DEPOIS DO PERIODO", "000056 NADA INFORMADO"}));
}

// The counterpart of a line is the first counterpart resource of its
// agreement, as stored, that differs from the line's resource (the
// commitment's own, else the allocation's 1500): the agreements are read
// once, not per line, and each keeps its own resources.
TEST_F(EmpenhoFile, CounterpartOfEachAgreementOtherThanTheLinesResource)
{
    exec("insert into CADCONV (CONVENIO) values (3)");
    exec("insert into CADCONV (CONVENIO) values (4)");
    const char* details[] = {
        "(4, '1500', 'S')", "(3, '1800', 'N')", "(4, NULL, 'S')", "(3, '1600', 'S')",
        "(4, '1800', 'S')", "(3, '1700', 'S')", "(5, '1900', 'S')",
    };
    for (const char* d : details)
        exec(QStringLiteral("insert into CADCONV_DETALHE (CONVENIO, FONINDUSO, CONTRAPARTIDA) values %1")
                 .arg(QLatin1String(d)));
    struct Case {
        const char* agreement;
        const char* resource;   // the commitment's own, NULL: the allocation's 1500
        const char* counterpart;
    } cases[] = {
        {"3", "NULL", "1600"},   // the first of agreement 3, not 4's
        {"3", "'1600'", "1700"}, // the first is the line's own resource
        {"4", "NULL", "1800"},   // 1500 is the allocation's resource, and NULL is none
        {"4", "'1800'", "1500"},
        {"5", "NULL", "0000"},   // resources of an agreement that is not registered
        {"NULL", "NULL", "0000"},
    };
    int pkemp = 0;
    for (const Case& c : cases) {
        ++pkemp;
        commitment(pkemp, "10", QStringLiteral("CONVENIO, FRI"),
                   QLatin1String(c.agreement) + QStringLiteral(", ") + QLatin1String(c.resource));
    }
    ctx->pass = RunPass::Mgs;
    EMPENHO w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(at(lines[int(i)], 41, 44), QLatin1String(cases[i].counterpart)) << "line " << i + 1;
}

// The procurement and shared-procurement columns of a commitment, from the
// look-ups read once: its procurement with the procurement module's record,
// without it, missing altogether, and a shared procurement whose record is
// missing.
TEST_F(EmpenhoFile, ProcurementColumnsWithAndWithoutTheirRecords)
{
    exec("insert into CADLICITACAO (NLICITACAO, NUMLIC, MASCMOD, ANOMOD, ESPECIETCE)"
         " values (5, 9, '12/2024', '2024', '8')");
    exec("insert into CADLIC (NUMLIC, NUMPRO, ANOMOD, REGISTROPRECO, TIPOOBJETO_TCE)"
         " values (9, '0034/2024', '2024', 'S', 'PRE01')");
    exec("insert into CADLICITACAO (NLICITACAO, NUMLIC, MASCMOD, ANOMOD, ESPECIETCE)"
         " values (6, NULL, '12/2023', '2023', '2')");
    exec("insert into CADLICITACAO (NLICITACAO, NUMLIC, MASCMOD, ANOMOD, ESPECIETCE)"
         " values (10, 11, '99/2022', '2022', NULL)");
    exec("insert into CADLIC (NUMLIC, NUMPRO, ANOMOD, REGISTROPRECO, TIPOOBJETO_TCE)"
         " values (11, '7', NULL, NULL, NULL)");
    struct Case {
        const char* numlic;
        const char* licit;
        const char* shared;   // LICIT_COMPARTILHADA, FK_CADLIC_COMPARTILHADA
        const char* fields;   // 260, 281-304, 705-707, 711-725
    } cases[] = {
        {"5", "NULL", "NULL, NULL", "S|000000000000003420242024|PRE|N00000000000000"},
        {"6", "NULL", "NULL, NULL", "N|000000000000001220232023|CNC|N00000000000000"},
        {"7", "'DISPENSA (ART. 24)'", "NULL, NULL", "N|000000000000000000000000|DPV|X00000000000000"},
        {"10", "NULL", "NULL, NULL", "N|000000000000000000072022|NSA|N00000000000000"},
        {"6", "NULL", "'S', 8", "N|000000000000001220232023|CNC|S00000000000000"},
        {"NULL", "NULL", "NULL, NULL", "N|000000000000000000000000|NSA|X00000000000000"},
    };
    int pkemp = 0;
    for (const Case& c : cases)
        commitment(++pkemp, "10", QStringLiteral("NUMLIC, LICIT, LICIT_COMPARTILHADA, FK_CADLIC_COMPARTILHADA"),
                   QStringLiteral("%1, %2, %3").arg(QLatin1String(c.numlic), QLatin1String(c.licit),
                                                    QLatin1String(c.shared)));
    EMPENHO w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const QString& l = lines[int(i)];
        EXPECT_EQ(at(l, 260, 260) + u'|' + at(l, 281, 304) + u'|' + at(l, 705, 707) + u'|' + at(l, 711, 725),
                  QLatin1String(cases[i].fields))
            << "line " << i + 1;
    }
}

// Only the rows of the run's allocations are lines: those of the run's
// entities, ordinary or extra-budgetary of the account groups 3211 and 3212;
// a row whose allocation is missing is none.
TEST_F(EmpenhoFile, RowsOfTheRunsAllocationsOnly)
{
    const struct { int ficha, entity; const char* extra; const char* balco; } allocations[] = {
        {12, 2, "N", "NULL"}, {13, 1, "S", "'11110101'"}, {14, 1, "S", "'32120101'"}, {15, 1, "S", "'32110101'"},
    };
    for (const auto& a : allocations)
        exec(QStringLiteral("insert into DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, CATEGORIA, GRUPO, MODALIDADE,"
                            " ELEMENTO, EXTRA, BALCO) values (%1, %2, '02', '01', '3', '3', '90', '39', '%3', %4)")
                 .arg(a.ficha).arg(a.entity).arg(QLatin1String(a.extra), QLatin1String(a.balco)));
    const struct { int pkemp; const char* ficha; } rows[] = {
        {1, "10"}, {2, "12"}, {3, "13"}, {4, "14"}, {5, "15"}, {6, "99"}, {7, "NULL"},
    };
    for (const auto& r : rows)
        exec(QStringLiteral("insert into DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CODIF, DESDOBRO, PRODU)"
                            " values (%1, %2, %3, '2024-03-05', 10, 77, '72', 'TEXTO')")
                 .arg(r.pkemp).arg(r.pkemp * 100 + 23).arg(QLatin1String(r.ficha)));
    // Carried from an earlier exercise: a commitment of the exercise on an
    // extra-budgetary allocation is an error of its record.
    exec("update DESPES set ANO_RESTO = '2023' where PKEMP in (4, 5)");
    EMPENHO w;
    QStringList numbers;
    for (const QString& l : run(w))
        numbers << at(l, 52, 57);
    EXPECT_EQ(numbers, QStringList({"000123", "000423", "000523"}));
}
