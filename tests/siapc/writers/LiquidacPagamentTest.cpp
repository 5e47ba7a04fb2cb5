// The liquidation and payment files: invoice and contract fields, the
// executive's '02' units, the default debit account.
#include "WriterFixture.h"

#include <functional>

#include <QTemporaryDir>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "siapc/run/LineSpool.h"
#include "siapc/writers/DeclaredText.h"
#include "siapc/writers/ExpenditureFiles.h"
#include "siapc/writers/LIQUIDAC.h"
#include "siapc/writers/PAGAMENT.h"

using namespace volda::siapc;
using volda::siapc::test::WriterFixture;

namespace {

class MovementFiles : public WriterFixture {
public:
    void SetUp() override
    {
        WriterFixture::SetUp();
        exec("insert into DESFOR (CODIF, NOME) values (77, 'FORNECEDOR')");
        exec("insert into VINCODIGO (VINGRUPO, VINCODIGO) values ('1', '100')");
        exec("insert into DESCON (CONTA, BALCO_TCE) values ('5', '111111903')");
        for (int ficha : {10, 11, 12})
            exec(QStringLiteral("insert into DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, CODLO, VINGRUPO,"
                                " VINCODIGO, EXTRA) values (%1, 1, '02', '%2', '102%2', '1', '100', 'N')")
                     .arg(ficha).arg(ficha - 9, 2, 10, QChar(u'0')));
        exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, CODTCE) values (1, '02', '01', '10201', '01')");
        exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, CODTCE) values (1, '02', '02', '10202', '01')");
        // Allocation 12 (unit 10203) has no unit row of its location code.
    }

    void TearDown() override
    {
        if (m_collated) {
            exec("alter table NOTA drop SERIE");
            exec("alter table NOTA add SERIE varchar(3)");
        }
        WriterFixture::TearDown();
    }

    // NOTA's series under a collation other than its charset's (its rows'
    // series dropped): LIQUIDAC's engine then groups the lines. The schema
    // is put back at the test's end.
    void seriesOfAnotherCollation()
    {
        exec("alter table NOTA drop SERIE");
        exec("alter table NOTA add SERIE varchar(3) collate WIN_PTBR");
        m_collated = true;
    }

    // A run of LIQUIDAC on an empty log: its lines (as `shown` gives each),
    // then each logged row as "seq id".
    QStringList liquidacWithErrors(const std::function<QString(const QString&)>& shown = {})
    {
        ctx->errorLog.clear();
        ctx->clearErrorsLogged();
        LIQUIDAC w;
        QStringList out;
        for (const QString& line : run(w))
            out << (shown ? shown(line) : line);
        for (const auto& row : ctx->errorLog.rows())
            out << row.seq + u' ' + row.id;
        return out;
    }

    static void commitment(int pkemp, int ficha, const QString& cols = {}, const QString& vals = {})
    {
        exec(QStringLiteral("insert into DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CODIF, CATEC,"
                            " PRODU%1) values (%2, %3, %4, '2024-02-01', 900, 77, '3.3.90.39',"
                            " 'SERVICOS'%5)")
                 .arg(cols.isEmpty() ? QString() : QStringLiteral(", ") + cols)
                 .arg(pkemp).arg(pkemp * 100 + 23).arg(ficha)
                 .arg(vals.isEmpty() ? QString() : QStringLiteral(", ") + vals));
    }
    static void liquidation(int pkemp, int numsub, const char* value)
    {
        exec(QStringLiteral("insert into DESSUB (PKEMP, NUMSUB, NUMLIQ, DATAE, VADEM, PRODU) values"
                            " (%1, %2, %3, '2024-03-10', %4, 'LIQUIDACAO')")
                 .arg(pkemp).arg(numsub).arg(numsub).arg(QLatin1String(value)));
    }
    static void payment(int pkemp, int seq, const char* value, int numsub = 1)
    {
        exec(QStringLiteral("insert into RATEIO_PAGAMENTO (PKEMP, NEMPG, ORDPGSEQ, NUMSUB, DTLAN,"
                            " VALOR, CONTA) values (%1, %2, %3, %4, '2024-03-15', %5, '5')")
                 .arg(pkemp).arg(pkemp * 100 + 23).arg(seq).arg(numsub).arg(QLatin1String(value)));
    }

private:
    bool m_collated = false;
};

} // namespace

TEST_F(MovementFiles, LiquidationGoldenLineWithInvoiceAndContract)
{
    exec("insert into CONTRATOS (CODIGO, CONTRATONUM, ANO, INSTRUMENTO) values ('CT01', '15/2024', '2024', '1')");
    commitment(1, 10, "CONTRATO", "'CT01'");
    liquidation(1, 1, "500.00");
    exec("insert into NOTA (PKEMP, NUMSUB, NOTA, SERIE) values (1, 1, '123', 'A')");
    LIQUIDAC w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 1);
    const QString expected = QStringLiteral("0002024000123") + QString(19, u'0') + u'1'
        + QStringLiteral("10032024") + QStringLiteral("0000000050000+") + QString(165, u' ')
        + QString(30, u'0') + QStringLiteral("LIQUIDACAO").leftJustified(400) + u'S'
        + QStringLiteral("00000000000000152024") + QStringLiteral("15/2024").leftJustified(20)
        + QStringLiteral("2024") + QStringLiteral("S000000123A  1");
    EXPECT_EQ(lines[0], expected);

    // The contract number from the contract code when the parameters say so.
    ctx->settings.contratoPad = QStringLiteral("SUBSTRING(CTR.CODIGO FROM 1 FOR 4)");
    const QStringList byCode = run(w);
    ASSERT_EQ(byCode.size(), 1);
    EXPECT_EQ(at(byCode[0], 652, 691), QString(19, u'0') + QStringLiteral("1") + QStringLiteral("CT01").leftJustified(20));
}

TEST_F(MovementFiles, LiquidationWithoutInvoiceOrContract)
{
    commitment(1, 10);                                    // not personnel: "N"
    commitment(2, 11);
    exec("update DESPES set CATEC = '3.1.90.11' where PKEMP = 2");   // personnel: "X"
    liquidation(1, 1, "-20.10");
    liquidation(2, 1, "30");
    LIQUIDAC w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 2);
    const QString tail = QString(20, u'0') + QString(20, u' ') + QStringLiteral("0000N000000000   X");
    EXPECT_EQ(at(lines[0], 42, 55), u"0000000002010-");
    EXPECT_EQ(at(lines[0], 651, 709), u'N' + tail);
    EXPECT_EQ(at(lines[1], 651, 709), u'X' + tail);
    for (const QString& l : lines)
        EXPECT_EQ(l.size(), 709);
}

// The query groups on the text cut to the longest present: a text whose
// words come after 1,500 characters the clean-up drops must still be whole.
TEST_F(MovementFiles, LiquidationTextIsReadWholeWhateverItsLength)
{
    commitment(1, 10);
    liquidation(1, 1, "10");
    liquidation(1, 2, "20");
    exec("update DESSUB set PRODU = RPAD('', 1500, '-') || 'FIM DO TEXTO' where NUMSUB = 1");
    exec("update DESSUB set PRODU = 'CURTO' where NUMSUB = 2");
    LIQUIDAC w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(at(lines[0], 251, 650), QStringLiteral("FIM DO TEXTO").leftJustified(400));
    EXPECT_EQ(at(lines[1], 251, 650), QStringLiteral("CURTO").leftJustified(400));
}

// Liquidations are summed only when every field the file shows and the
// commitment's date agree; the lines follow those fields in order.
TEST_F(MovementFiles, LiquidationsSummedOnlyWhenShownFieldsAndCommitmentDateAgree)
{
    for (int p : {1, 2, 3})
        commitment(p, 10);
    exec("update DESPES set NEMPG = 123");
    // Rows 2 and 3 are the commitment's annulments: one number, one commitment.
    exec("update DESPES set VADEM = -1 where PKEMP <> 1");
    exec("update DESPES set DATAE = '2024-01-15' where PKEMP = 3");
    liquidation(1, 1, "500");
    liquidation(2, 1, "30");
    liquidation(3, 1, "7");
    LIQUIDAC w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(at(lines[0], 42, 55), u"0000000000700+");   // the earlier commitment date first
    EXPECT_EQ(at(lines[1], 42, 55), u"0000000053000+");
}

// The invoice flag is "N" without an invoice or for number "0" (trailing
// blanks do not count), "S" for any other number, even a blank one.
TEST_F(MovementFiles, LiquidationInvoiceFlag)
{
    const struct { const char* nota; QChar flag; } cases[] = {
        {nullptr, u'N'}, {"0", u'N'}, {"0  ", u'N'}, {" 0", u'S'}, {"00", u'S'}, {"", u'S'}, {"15", u'S'},
    };
    int pkemp = 0;
    for (const auto& c : cases) {
        commitment(++pkemp, 10);
        liquidation(pkemp, 1, "10");
        if (c.nota)
            exec(QStringLiteral("insert into NOTA (PKEMP, NUMSUB, NOTA) values (%1, 1, '%2')")
                     .arg(pkemp).arg(QLatin1String(c.nota)));
    }
    LIQUIDAC w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), pkemp);
    for (int i = 0; i < pkemp; ++i)
        EXPECT_EQ(lines[i].at(695), cases[i].flag) << "invoice " << (cases[i].nota ? cases[i].nota : "NULL");
}

TEST_F(MovementFiles, PaymentGoldenLineAndDebitAccount)
{
    commitment(1, 10, "BALCO_CREDITO", "'218810101'");
    commitment(2, 10, "BALCO_CREDITO", "'111'");
    commitment(3, 10);
    liquidation(1, 1, "900");
    liquidation(2, 1, "900");
    liquidation(3, 1, "900");
    exec("update DESSUB set NUMLIQ = NULL where PKEMP = 3");
    payment(1, 7, "100.25");
    payment(2, 8, "-5");
    payment(3, 9, "1");   // of a liquidation without its number: number 1
    PAGAMENT w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 3);
    const QString expected = QStringLiteral("0002024000123") + QString(19, u'0') + u'7'
        + QStringLiteral("15032024") + QStringLiteral("0000000010025+") + QString(150, u' ')
        + QStringLiteral("00000000000218810101") + QStringLiteral("0201")
        + QStringLiteral("00000000000111111903") + QStringLiteral("0201")
        + QStringLiteral("SERVICOS").leftJustified(400) + QString(19, u'0') + u'1';
    EXPECT_EQ(lines[0], expected);
    EXPECT_EQ(at(lines[1], 42, 55), u"0000000000500-");
    EXPECT_EQ(at(lines[1], 206, 225), u"00000000000213110100");
    EXPECT_EQ(at(lines[2], 206, 225), u"00000000000213110100");
    EXPECT_EQ(at(lines[2], 654, 673), QString(19, u'0') + u'1');
}

// The MGS pass writes the normal pass's lines: a run of both passes keeps
// them in a spool and the MGS pass copies them. A line whose amount does
// not fit leaves the spool unfinished, so the MGS pass reads the database
// and finds the record for its own file too.
TEST_F(MovementFiles, PaymentMgsPassCopiesTheNormalPassLines)
{
    commitment(1, 10, "BALCO_CREDITO", "'218810101'");
    commitment(2, 12);
    liquidation(1, 1, "900");
    liquidation(2, 1, "900");
    payment(1, 7, "100.25");
    payment(1, 8, "-5");
    payment(2, 9, "1");
    PAGAMENT plain;
    const QStringList normal = run(plain);
    ASSERT_EQ(normal.size(), 3);

    QTemporaryDir spoolFolder;
    LineSpool spool(spoolFolder.path());
    PAGAMENT spooling(&spool);
    EXPECT_EQ(run(spooling), normal);
    ASSERT_TRUE(spool.isComplete());
    exec("delete from RATEIO_PAGAMENTO");
    ctx->pass = RunPass::Mgs;
    PAGAMENT copying(&spool);
    EXPECT_EQ(run(copying), normal);
    EXPECT_EQ(lastStatus(), FileStatus::Written);

    payment(1, 7, "1000000000000");
    ctx->pass = RunPass::Normal;
    LineSpool unfinished(spoolFolder.path());
    PAGAMENT overflowing(&unfinished);
    EXPECT_EQ(run(overflowing).size(), 1);
    EXPECT_FALSE(unfinished.isComplete());
    ctx->pass = RunPass::Mgs;
    PAGAMENT reading(&unfinished);
    EXPECT_EQ(run(reading).size(), 1);
    // Marked by its own overflow: a copied line would leave it written.
    EXPECT_EQ(lastStatus(), FileStatus::Incorrect);
    // The same record once per pass, each row saying its pass's folder.
    ASSERT_EQ(ctx->errorLog.rows().size(), 2u);
    EXPECT_EQ(ctx->errorLog.rows()[0].tipo, u"PAGAMENT.txt");
    EXPECT_TRUE(ctx->errorLog.rows()[0].erro.contains(u"pasta PAD")) << ctx->errorLog.rows()[0].erro.toStdString();
    EXPECT_EQ(ctx->errorLog.rows()[1].tipo, u"PAGAMENT.txt (MGS)");
    EXPECT_TRUE(ctx->errorLog.rows()[1].erro.contains(u"pasta MGS")) << ctx->errorLog.rows()[1].erro.toStdString();
    EXPECT_EQ(ctx->errorLog.rows()[1].id, ctx->errorLog.rows()[0].id);
}

// Each payment carries its own commitment's text, whatever the line before.
TEST_F(MovementFiles, PaymentTextFollowsEachCommitment)
{
    for (int p : {1, 2, 3, 4}) {
        commitment(p, 10);
        liquidation(p, 1, "10");
    }
    exec("update DESPES set PRODU = 'PRIMEIRO' where PKEMP in (1, 4)");
    exec("update DESPES set PRODU = 'SEGUNDO' where PKEMP = 2");
    exec("update DESPES set PRODU = NULL where PKEMP = 3");
    payment(1, 1, "1");
    payment(1, 2, "2");
    payment(2, 3, "3");
    payment(3, 4, "4");
    payment(4, 5, "5");
    PAGAMENT w;
    QStringList texts;
    for (const QString& l : run(w))
        texts << at(l, 254, 653).trimmed();
    EXPECT_EQ(texts, QStringList({"PRIMEIRO", "PRIMEIRO", "SEGUNDO", "NADA INFORMADO", "PRIMEIRO"}));
}

// Text is read as stored bytes only from a column declared in the books'
// charset; either way it reads back the same.
TEST_F(MovementFiles, StoredTextOnlyFromCp1252Columns)
{
    exec("recreate table TEXTOS_GUARDADOS (W varchar(9), U varchar(9) character set UTF8, I integer)");
    exec("insert into TEXTOS_GUARDADOS values ('AÇÃO é', 'AÇÃO é', 1)");
    volda::db::Transaction tr(s_db->connection(), volda::db::Transaction::Mode::ReadOnly);
    const DeclaredTexts declared(tr, {QStringLiteral("TEXTOS_GUARDADOS")});
    const struct { const char* column; const char* expression; } cases[] = {
        {"W", "CAST(T.W AS VARCHAR(9) CHARACTER SET NONE)"},
        {"U", "T.U"},
        {"I", "T.I"},
        {"NENHUMA", "T.NENHUMA"},
    };
    for (const auto& c : cases) {
        const QString expression = expenditure::storedText(declared, QStringLiteral("T"),
                                                           QStringLiteral("TEXTOS_GUARDADOS"),
                                                           QLatin1String(c.column));
        EXPECT_EQ(expression, QLatin1String(c.expression)) << c.column;
    }
    for (const char* column : {"W", "U"}) {
        volda::db::Statement st(tr, QStringLiteral("SELECT ")
                                        + expenditure::storedText(declared, QStringLiteral("T"),
                                                                  QStringLiteral("TEXTOS_GUARDADOS"),
                                                                  QLatin1String(column))
                                        + QStringLiteral(" FROM TEXTOS_GUARDADOS T"));
        st.open();
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.text(0), QStringLiteral("AÇÃO é")) << column;
    }
}

// One catalogue read answers for every table asked, each column with its
// own table's declaration.
TEST_F(MovementFiles, DeclaredTextsOfSeveralTablesInOneRead)
{
    exec("recreate table TEXTOS_UM (A varchar(7), B char(3) character set UTF8, N integer)");
    exec("recreate table TEXTOS_DOIS (A varchar(12) character set UTF8, C char(5) character set NONE)");
    volda::db::Transaction tr(s_db->connection(), volda::db::Transaction::Mode::ReadOnly);
    const DeclaredTexts declared(tr, {QStringLiteral("TEXTOS_UM"), QStringLiteral("TEXTOS_DOIS")});
    const struct { const char* table; const char* column; std::optional<int> width; } cases[] = {
        {"TEXTOS_UM", "A", 7},
        {"TEXTOS_UM", "B", std::nullopt},
        {"TEXTOS_UM", "N", std::nullopt},
        {"TEXTOS_DOIS", "A", std::nullopt},
        {"TEXTOS_DOIS", "C", 5},
        {"TEXTOS_TRES", "A", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(declared.cp1252Width(QLatin1String(c.table), QLatin1String(c.column)), c.width)
            << c.table << '.' << c.column;
    EXPECT_EQ(declared.columns(QStringLiteral("TEXTOS_DOIS")).size(), 2u);
    EXPECT_EQ(declared.columns(QStringLiteral("TEXTOS_DOIS")).at(QStringLiteral("A")).width, 12);
    EXPECT_TRUE(declared.columns(QStringLiteral("TEXTOS_TRES")).empty());
}

// Texts read as stored keep their accented letters, which the court's
// clean-up then takes off, in both files.
TEST_F(MovementFiles, AccentedTextsReadAsStored)
{
    commitment(1, 10);
    liquidation(1, 1, "10");
    payment(1, 1, "10");
    exec("update DESPES set PRODU = 'EMPENHO DE AÇÃO É'");
    exec("update DESSUB set PRODU = 'LIQUIDAÇÃO ÚNICA'");
    exec("insert into NOTA (PKEMP, NUMSUB, NOTA, SERIE) values (1, 1, '77', 'Ú')");
    LIQUIDAC l;
    const QStringList liquidations = run(l);
    ASSERT_EQ(liquidations.size(), 1);
    EXPECT_EQ(at(liquidations[0], 251, 650), QStringLiteral("LIQUIDACAO UNICA").leftJustified(400));
    EXPECT_EQ(at(liquidations[0], 706, 708), QStringLiteral("Ú  "));
    PAGAMENT p;
    const QStringList payments = run(p);
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(at(payments[0], 254, 653), QStringLiteral("EMPENHO DE ACAO E").leftJustified(400));
}

// An executive's registers leave out the legislative units (Identifier
// '02'), a legislative entity's every other unit: a commitment under a unit
// of another power than its entity is an error of its record, in no file,
// never lines under a unit UNIORCAM lacks.
TEST_F(MovementFiles, UnitsOfAnotherPowerThanTheEntityAreErrorsOfTheirRecords)
{
    exec("update TABUNIDADE set CODTCE = '02' where ORGAO = '02' and UNIDADE = '02'");
    commitment(1, 10);   // unit '01'
    commitment(2, 11);   // unit '02'
    commitment(3, 12);   // no row of its location code
    for (int p : {1, 2, 3}) {
        liquidation(p, 1, "10");
        payment(p, p, "10");
    }

    struct Case { int tipo; QStringList commitments, errors; } cases[] = {
        {1, {"0002024000123", "0002024000323"}, {"EMP_UNID EMPENHO 223, CHAVE 2"}},
        {2, {"0002024000223"}, {"EMP_UNID EMPENHO 123, CHAVE 1", "EMP_UNID EMPENHO 323, CHAVE 3"}},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("update TABEMPRESA set TIPO = %1 where EMPRESA = 1").arg(c.tipo));
        ctx->errorLog.clear();
        PAGAMENT w;
        QStringList numbers;
        for (const QString& l : run(w)) {
            EXPECT_EQ(l.size(), 673);
            numbers << l.left(13);
        }
        EXPECT_EQ(numbers, c.commitments) << "TIPO " << c.tipo;
        QStringList errors;
        for (const auto& row : ctx->errorLog.rows())
            errors << row.seq + u' ' + row.id;
        EXPECT_EQ(errors, c.errors) << "TIPO " << c.tipo;
    }
}

TEST_F(MovementFiles, EmptyFilesWhenNothingFallsInThePeriod)
{
    commitment(1, 10);
    exec("insert into DESSUB (PKEMP, NUMSUB, DATAE, VADEM) values (1, 1, '2024-04-01', 10)");
    exec("insert into RATEIO_PAGAMENTO (PKEMP, NEMPG, ORDPGSEQ, DTLAN, VALOR, CONTA)"
         " values (1, 123, 1, '2024-04-01', 10, '5')");
    LIQUIDAC l;
    EXPECT_TRUE(run(l).isEmpty());
    EXPECT_EQ(lastStatus(), FileStatus::NothingFound);
    PAGAMENT p;
    EXPECT_TRUE(run(p).isEmpty());
    EXPECT_EQ(lastStatus(), FileStatus::NothingFound);
}

// Payments that tie on entity, number and liquidation come in the order of
// their payment order, whatever order the rows were stored in.
TEST_F(MovementFiles, TiedPaymentsInTheOrderOfTheirPaymentOrder)
{
    commitment(1, 10);
    liquidation(1, 1, "900.00");
    for (int seq : {7, 3, 9, 1, 5})
        payment(1, seq, "10.00");
    PAGAMENT w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 5);
    QStringList orders;
    for (const QString& l : lines)
        orders << at(l, 14, 33).right(1);
    EXPECT_EQ(orders, QStringList({"1", "3", "5", "7", "9"}));
}

// The lines are the groups the engine makes of the same rows, in its order:
// entity, number (none first), liquidation, its date, the commitment's date
// (none first), the texts as stored bytes without trailing blanks (a control
// character after them sorts after the shorter text, an accented letter
// after every unaccented one), invoices, and the contract's columns; and the
// rows left out by allocation, resource link, reinforcement, date and zero
// amount (a row of an unknown supplier stays, an error of its record). Each liquidation carries its own power of two, so a
// line's amount shows which rows it sums.
TEST_F(MovementFiles, LiquidationLinesAreTheEnginesGroupsInItsOrder)
{
    // Entity 2's allocation under a unit of its own.
    exec("insert into DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, VINGRUPO, VINCODIGO, EXTRA)"
         " values (13, 2, '03', '01', '1', '100', 'N')");
    exec("insert into DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, VINGRUPO, VINCODIGO, EXTRA)"
         " values (14, 1, '02', '01', '1', '999', 'N')");
    exec("insert into DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, VINGRUPO, VINCODIGO, EXTRA, BALCO)"
         " values (15, 1, '02', '01', '1', '100', 'S', '32120')");
    exec("insert into DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, VINGRUPO, VINCODIGO, EXTRA, BALCO)"
         " values (16, 1, '02', '01', '1', '100', 'S', '32110')");
    exec("insert into CONTRATOS (CODIGO, CONTRATONUM, ANO, INSTRUMENTO) values ('CT01', '15/2024', '2024', '1')");
    exec("insert into CONTRATOS (CODIGO) values ('CT02')");
    const struct { int pkemp; const char* nempg; int ficha; const char* datae; const char* more; } commitments[] = {
        {1, "500", 10, "'2024-02-01'", ""},
        // A number's other rows are annulments: two with an amount would be
        // two commitments the court cannot tell apart, errors of their records.
        {2, "500", 11, "'2024-02-01'", ", VADEM = -1"},      // same number, other allocation
        {3, "500", 10, "'2024-01-15'", ", VADEM = -1"},      // earlier commitment date
        {4, "null", 10, "'2024-02-01'", ""},                 // no number: an error, left out
        {5, "400", 13, "'2024-02-01'", ""},                  // entity 2
        {6, "300", 13, "'2024-02-01'", ""},
        {7, "450", 14, "'2024-02-01'", ""},                  // unregistered resource link: an error, left out
        {8, "450", 10, "'2024-02-01'", ", CODIF = 78"},      // unknown supplier: kept, an error
        // Extra-budgetary, 3212 and 3211: carried from an earlier exercise
        // (one of the exercise there is an error of its record).
        {9, "450", 15, "'2024-02-01'", ", VADEM = -1, ANO_RESTO = '2023'"},
        {10, "450", 16, "'2024-02-01'", ", VADEM = -1, ANO_RESTO = '2023'"},
        {11, "600", 10, "'2024-02-01'", ", REFORCO = 'S'"},  // left out
        {12, "500", 10, "null", ", ANO_RESTO = '2023'"},
        {13, "700", 10, "'2024-02-01'", ", CONTRATO = 'CT01'"},
        {14, "700", 10, "'2024-02-01'", ", CONTRATO = 'CT01  ', VADEM = -1"},
        {15, "700", 10, "'2024-02-01'", ", CONTRATO = 'NAOEXISTE', VADEM = -1"},
        {16, "700", 10, "'2024-02-01'", ", CONTRATO = '', VADEM = -1"},
        {17, "700", 10, "'2024-02-01'", ", CONTRATO = 'CT02', VADEM = -1"},
        {18, "700", 10, "'2024-02-01'", ", CONTRATO = 'CT02', CATEC = '3.1.90.11', VADEM = -1"},
    };
    for (const auto& c : commitments) {
        commitment(c.pkemp, c.ficha);
        exec(QStringLiteral("update DESPES set NEMPG = %1, DATAE = %2%3 where PKEMP = %4")
                 .arg(QLatin1String(c.nempg), QLatin1String(c.datae), QLatin1String(c.more))
                 .arg(c.pkemp));
    }
    const struct { int pkemp; int numsub; const char* datae; const char* text; } liquidations[] = {
        {1, 1, "2024-03-10", "'abc'"},
        {1, 2, "2024-03-10", "'abc  '"},
        {1, 3, "2024-03-10", "'abc' || ascii_char(1)"},
        {1, 4, "2024-03-10", "'abc' || ascii_char(9)"},
        {1, 5, "2024-03-10", "'ABC'"},
        {1, 6, "2024-03-10", "'Ábc'"},
        {1, 7, "2024-03-10", "'ab'"},
        {1, 8, "2024-03-10", "null"},
        {1, 9, "2024-03-10", "''"},
        {1, 10, "2024-03-10", "' '"},
        {1, 11, "2024-03-10", "'abc\u00A0'"},
        {1, 12, "2024-04-02", "'depois do periodo'"},
        {2, 1, "2024-03-10", "'abc'"},
        {2, 2, "2024-03-10", "'abc '"},
        {2, 3, "2024-03-05", "'abc'"},
        {2, 4, "2024-03-10", "'ábc'"},
        {2, 5, "2024-03-10", "'abd'"},
        {3, 1, "2024-03-10", "'abc'"},
        {4, 1, "2024-03-10", "'x'"},
        {5, 1, "2024-03-10", "'e2'"},
        {6, 1, "2024-03-10", "'e2'"},
        {7, 1, "2024-03-10", "'abc'"},
        {8, 1, "2024-03-10", "'abc'"},
        {9, 1, "2024-03-10", "'abc'"},
        {10, 1, "2024-03-10", "'abc'"},
        {11, 1, "2024-03-10", "'abc'"},
        {12, 1, "2024-03-10", "'abc'"},
        {13, 1, "2024-03-10", "'c'"},
        {14, 1, "2024-03-10", "'c'"},
        {15, 1, "2024-03-10", "'c'"},
        {16, 1, "2024-03-10", "'c'"},
        {17, 1, "2024-03-10", "'c'"},
        {18, 1, "2024-03-10", "'c'"},
    };
    int bit = 0;
    for (const auto& l : liquidations)
        exec(QStringLiteral("insert into DESSUB (PKEMP, NUMSUB, DATAE, VADEM, PRODU) values (%1, %2, '%3', %4, %5)")
                 .arg(l.pkemp).arg(l.numsub).arg(QLatin1String(l.datae))
                 .arg(double(std::int64_t(1) << bit++) / 100, 0, 'f', 2).arg(QString::fromUtf8(l.text)));
    exec("insert into DESSUB (PKEMP, NUMSUB, DATAE, VADEM, PRODU) values (1, 13, '2024-03-10', 0, 'zero')");
    for (const char* invoice : {"(1, 1, '10', 'A')", "(1, 1, '9', 'A')", "(2, 1, '10', 'A')", "(1, 2, '0', null)",
                                "(3, 1, '5', 'B')", "(3, 1, '5', 'b')", "(1, 5, '10  ', 'A')", "(2, 4, null, 'A')"})
        exec(QStringLiteral("insert into NOTA (PKEMP, NUMSUB, NOTA, SERIE) values %1").arg(QLatin1String(invoice)));
    ctx->prep.filter = EntityFilter({2, 1});

    // The engine's own grouping of the same rows.
    volda::db::Transaction tr(s_db->connection(), volda::db::Transaction::Mode::ReadOnly);
    volda::db::Statement grouped(
        tr, QStringLiteral(
                "SELECT L.NEMPG, L.NUMSUB, SUM(L.VADEM) FROM (SELECT B.EMPRESA, P.NEMPG, A.NUMSUB, A.DATAE,"
                " P.DATAE AS DATAEMP, A.PRODU, N.NOTA, N.SERIE,"
                " COALESCE(P.ANO_RESTO, CAST(EXTRACT(YEAR FROM P.DATAE) AS VARCHAR(4))) AS ANO,"
                " CASE WHEN COALESCE(P.CONTRATO, '') <> '' THEN 'S' WHEN COALESCE(SUBSTRING(P.CATEC FROM 1 FOR 3),"
                " SUBSTRING(P.CATEC_ANT FROM 1 FOR 3)) <> '3.1' THEN 'N' ELSE 'X' END AS EXISTECT,"
                " CASE WHEN COALESCE(P.CONTRATO, '') <> '' THEN COALESCE(CTR.CONTRATONUM, '0000') ELSE '' END"
                " AS NUMERO,"
                " CASE WHEN COALESCE(P.CONTRATO, '') <> '' THEN COALESCE(CTR.ANO, '0000') ELSE '' END AS ANOC,"
                " COALESCE(CTR.INSTRUMENTO, 'X') AS TP_INSTRUMENTO, A.VADEM"
                " FROM VIEWLIQ A JOIN DESPES P ON P.PKEMP = A.PKEMP JOIN DESDIS B ON B.FICHA = P.FICHA"
                " JOIN VINCODIGO V ON V.VINGRUPO = B.VINGRUPO AND V.VINCODIGO = B.VINCODIGO"
                " LEFT JOIN NOTA N ON N.PKEMP = A.PKEMP AND N.NUMSUB = A.NUMSUB"
                " LEFT JOIN CONTRATOS CTR ON CTR.CODIGO = P.CONTRATO"
                " WHERE A.DATAE <= '2024-03-31' AND P.NEMPG IS NOT NULL"
                " AND (B.EXTRA = 'N' OR (B.EXTRA = 'S' AND (B.BALCO LIKE '3211%' OR B.BALCO LIKE '3212%')))"
                " AND (P.REFORCO <> 'S' OR P.REFORCO IS NULL) AND A.VADEM <> 0"
                " AND P.VADEM IS NOT NULL AND P.DATAE IS NOT NULL"
                " AND EXISTS (SELECT 1 FROM DESFOR F WHERE F.CODIF = P.CODIF)"
                " AND B.EMPRESA IN (1, 2)) L"
                " GROUP BY L.EMPRESA, L.NEMPG, L.NUMSUB, L.DATAE, L.DATAEMP, L.PRODU, L.NOTA, L.SERIE, L.ANO,"
                " L.EXISTECT, L.NUMERO, L.ANOC, L.TP_INSTRUMENTO"));
    grouped.open();
    QStringList expected;
    while (grouped.next())
        expected << QStringLiteral("%1 %2 %3")
                        .arg(grouped.isNull(0) ? QStringLiteral("000000") : QStringLiteral("%1").arg(grouped.int64(0), 6, 10, QChar(u'0')))
                        .arg(grouped.int64(1))
                        .arg(grouped.decimal(2).toString());
    tr.commit();

    LIQUIDAC w;
    QStringList written;
    for (const QString& l : run(w))
        written << QStringLiteral("%1 %2 %3")
                       .arg(at(l, 8, 13))
                       .arg(at(l, 14, 33).toLongLong())
                       .arg(volda::Decimal::fromScaled(at(l, 42, 54).toLongLong(), 2).toString());
    EXPECT_EQ(written, expected);
    EXPECT_EQ(expected.size(), 24);
    // The unknown supplier, the unregistered link and the commitment without
    // a date are named, and their liquidations left out.
    QStringList errors;
    for (const auto& row : ctx->errorLog.rows())
        errors << row.seq + u' ' + row.id;
    EXPECT_EQ(errors, QStringList({"EMP_NUMERO EMPENHO SEM NÚMERO, CHAVE 4", "EMP_VINC EMPENHO 450, CHAVE 7",
                                   "EMP_CREDOR EMPENHO 450, CHAVE 8", "EMP_DATA EMPENHO 500, CHAVE 12"}));
}

// A grouped column compared by a collation other than its charset's own
// (here case-blind) is grouped as the engine groups it: invoices of series
// "B" and "b" make one line.
TEST_F(MovementFiles, LiquidationColumnOfAnotherCollationGroupedByTheEngine)
{
    seriesOfAnotherCollation();
    commitment(1, 10);
    liquidation(1, 1, "10");
    exec("insert into NOTA (PKEMP, NUMSUB, NOTA, SERIE) values (1, 1, '5', 'B')");
    exec("insert into NOTA (PKEMP, NUMSUB, NOTA, SERIE) values (1, 1, '5', 'b')");
    LIQUIDAC w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(at(lines[0], 42, 55), u"0000000002000+");
    EXPECT_EQ(at(lines[0], 706, 708).toUpper(), u"B  ");
}

// The commitments that lack something are named whoever groups the lines:
// the writer itself, or the engine when a grouped column has a collation
// of its own.
TEST_F(MovementFiles, BrokenCommitmentsNamedWhicheverGroupsTheLines)
{
    for (int pkemp = 1; pkemp <= 7; ++pkemp) {
        commitment(pkemp, 10);
        liquidation(pkemp, 1, "10");
    }
    exec("update DESPES set VADEM = NULL where PKEMP = 7");
    exec("update DESPES set CODIF = NULL where PKEMP = 2");
    exec("update DESPES set CODIF = 55 where PKEMP = 3");
    exec("update DESPES set DATAE = NULL, ANO_RESTO = '2024' where PKEMP = 4");
    exec("update DESPES set FICHA = 99 where PKEMP = 5");
    exec("update DESPES set FICHA = NULL where PKEMP = 6");
    const QStringList own = liquidacWithErrors();
    EXPECT_EQ(own.filter(QStringLiteral("EMP_")),
              QStringList({"EMP_CREDOR EMPENHO 223, CHAVE 2", "EMP_CREDOR EMPENHO 323, CHAVE 3",
                           "EMP_DATA EMPENHO 423, CHAVE 4", "EMP_FICHA EMPENHO 523, CHAVE 5",
                           "EMP_FICHA EMPENHO 623, CHAVE 6", "EMP_VALOR EMPENHO 723, CHAVE 7"}));
    // Only the whole commitment's liquidation is a line.
    EXPECT_EQ(own.filter(QStringLiteral("0002024")).size(), 1);
    EXPECT_TRUE(own.first().startsWith(u"0002024000123"));
    seriesOfAnotherCollation();
    EXPECT_EQ(liquidacWithErrors(), own);
}

// The commitments the court could not read as the files would write them
// (a number two of them share, a carried year or old classification the
// line cannot carry, a date before the exercise on its budget) leave
// LIQUIDAC whoever groups its lines.
TEST_F(MovementFiles, CommitmentsTheCourtCannotReadLeftOutWhicheverGroupsTheLines)
{
    for (int pkemp = 1; pkemp <= 7; ++pkemp) {
        commitment(pkemp, 10);
        liquidation(pkemp, 1, "10");
    }
    exec("update DESPES set NEMPG = 223 where PKEMP = 3");
    exec("update DESPES set ANO_RESTO = '' where PKEMP = 4");
    exec("update DESPES set CFPRO_ANT = '' where PKEMP = 5");
    exec("update DESPES set CATEC_ANT = '3.3' where PKEMP = 6");
    exec("update DESPES set DATAE = '2023-12-30' where PKEMP = 7");
    const QStringList own = liquidacWithErrors();
    EXPECT_EQ(own, QStringList({own.value(0), "EMP_NUMERO EMPENHO 223, CHAVE 2", "EMP_NUMERO EMPENHO 223, CHAVE 3",
                                "EMP_ANO EMPENHO 423, CHAVE 4", "EMP_ANO EMPENHO 723, CHAVE 7",
                                "EMP_ORIGEM EMPENHO 523, CHAVE 5", "EMP_ORIGEM EMPENHO 623, CHAVE 6"}));
    EXPECT_TRUE(own.value(0).startsWith(u"0002024000123"));
    seriesOfAnotherCollation();
    EXPECT_EQ(liquidacWithErrors(), own);
}

// A commitment and an annulment that share its number, the annulment left
// out (its allocation has no unit): its liquidation is taken off the line the
// commitment makes, and a left-out commitment alone makes none, whoever
// groups the lines.
TEST_F(MovementFiles, LeftOutLiquidationTakenOffTheLineItShares)
{
    commitment(1, 10);
    commitment(2, 11);
    commitment(3, 11);
    exec("update DESPES set NEMPG = 123, VADEM = -900 where PKEMP = 2");
    exec("update DESDIS set ORGAO = '', UNIDADE = '' where FICHA = 11");
    liquidation(1, 1, "10");
    liquidation(2, 1, "7");
    liquidation(3, 1, "5");
    const auto numberAndAmount = [](const QString& line) { return at(line, 1, 13) + u' ' + at(line, 42, 55); };
    const QStringList own = liquidacWithErrors(numberAndAmount);
    EXPECT_EQ(own, QStringList({"0002024000123 0000000001000+", "EMP_UNID EMPENHO 123, CHAVE 2",
                                "EMP_UNID EMPENHO 323, CHAVE 3"}));
    seriesOfAnotherCollation();
    EXPECT_EQ(liquidacWithErrors(numberAndAmount), own);
}

// A payment dated before its liquidation goes in the file, as the layout
// allows, with a warning in the log that names its commitment; the file
// is not marked as incorrect.
TEST_F(MovementFiles, PaymentBeforeItsLiquidationIsWrittenWithAWarning)
{
    for (int pkemp : {1, 2}) {
        commitment(pkemp, 10);
        liquidation(pkemp, 1, "900");   // 10 March
        payment(pkemp, pkemp + 6, "100");
    }
    exec("update RATEIO_PAGAMENTO set DTLAN = '2024-03-05' where PKEMP = 2");
    PAGAMENT w;
    const QStringList lines = run(w);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(at(lines[1], 1, 13), u"0002024000223");
    ASSERT_EQ(ctx->errorLog.rows().size(), 1u);
    const auto& row = ctx->errorLog.rows().front();
    EXPECT_EQ(row.seq, u"PAG_DATA");
    EXPECT_EQ(row.id, u"EMPENHO 223, PAGAMENTO 8");
    EXPECT_TRUE(row.erro.startsWith(u"Aviso:")) << row.erro.toStdString();
    for (const char* part : {"empenho 223", "05/03/2024", "10/03/2024"})
        EXPECT_TRUE(row.erro.contains(QString::fromUtf8(part))) << row.erro.toStdString();
    EXPECT_EQ(lastStatus(), FileStatus::Written);
}

// The bank account and the unit joined from their look-ups: a payment from
// an account that is not registered is no line (an account written with
// trailing blanks is the same account), and a payment is one line per unit
// row of its location code that the run keeps, one when the code has none.
TEST_F(MovementFiles, PaymentAccountAndUnitLookUps)
{
    exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, CODTCE) values (1, '03', '01', '10202', '02')");
    commitment(1, 10);   // unit 10201: one row, kind '01'
    commitment(2, 11);   // unit 10202: rows of kind '01' and '02'
    commitment(3, 12);   // unit 10203: no row
    for (int p : {1, 2, 3})
        liquidation(p, 1, "10");
    const struct { int pkemp, seq; const char* account; } payments[] = {
        {1, 1, "'5'"}, {1, 2, "'6'"}, {1, 3, "'5  '"}, {1, 4, "NULL"}, {2, 5, "'5'"}, {3, 6, "'5'"},
    };
    for (const auto& p : payments)
        exec(QStringLiteral("insert into RATEIO_PAGAMENTO (PKEMP, NEMPG, ORDPGSEQ, NUMSUB, DTLAN, VALOR, CONTA)"
                            " values (%1, %2, %3, 1, '2024-03-15', 10, %4)")
                 .arg(p.pkemp).arg(p.pkemp * 100 + 23).arg(p.seq).arg(QLatin1String(p.account)));

    // An executive keeps the payment of 10202 by its row of kind '01'.
    struct Case { int tipo; QStringList sequences; } cases[] = {
        {1, {"1", "3", "5", "6"}},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("update TABEMPRESA set TIPO = %1 where EMPRESA = 1").arg(c.tipo));
        PAGAMENT w;
        QStringList sequences;
        for (const QString& l : run(w)) {
            EXPECT_EQ(at(l, 230, 249), u"00000000000111111903");
            sequences << QString::number(at(l, 14, 33).toInt());
        }
        EXPECT_EQ(sequences, c.sequences) << "TIPO " << c.tipo;
    }
}

// A payment from a bank account that is not registered, or from none, one
// naming a liquidation its commitment does not have, and one naming none
// are no line and an error of the file that names them: the set would cite
// a liquidation LIQUIDAC lacks.
TEST_F(MovementFiles, PaymentsThatCannotBeWrittenAsTheyAreAreSaid)
{
    commitment(1, 10);
    liquidation(1, 1, "900");
    const struct { int seq; const char* numsub; const char* account; } payments[] = {
        {1, "1", "'5'"}, {2, "1", "'6'"}, {3, "1", "NULL"}, {4, "9", "'5'"}, {5, "NULL", "'5'"},
    };
    for (const auto& p : payments)
        exec(QStringLiteral("insert into RATEIO_PAGAMENTO (PKEMP, NEMPG, ORDPGSEQ, NUMSUB, DTLAN, VALOR, CONTA)"
                            " values (1, 123, %1, %2, '2024-03-15', 10, %3)")
                 .arg(p.seq)
                 .arg(QLatin1String(p.numsub), QLatin1String(p.account)));
    PAGAMENT w;
    QStringList written;
    for (const QString& l : run(w))
        written << QStringLiteral("%1:%2").arg(at(l, 14, 33).toInt()).arg(at(l, 654, 673).toInt());
    EXPECT_EQ(written, QStringList({"1:1"}));
    QStringList logged;
    for (const auto& row : ctx->errorLog.rows())
        logged << row.seq + u' ' + row.id;
    EXPECT_EQ(logged, QStringList({"PAG_LIQ EMPENHO 123, PAGAMENTO 5", "PAG_LIQ EMPENHO 123, PAGAMENTO 4",
                                   "PAG_CONTA EMPENHO 123, PAGAMENTO 3", "PAG_CONTA EMPENHO 123, PAGAMENTO 2"}));
    ASSERT_EQ(ctx->errorLog.rows().size(), 4u);
    EXPECT_TRUE(ctx->errorLog.rows()[0].erro.contains(u"não indica a liquidação que paga"));
    EXPECT_TRUE(ctx->errorLog.rows()[1].erro.contains(u"liquidação 9, que o empenho não tem"));
    EXPECT_TRUE(ctx->errorLog.rows()[2].erro.contains(u"não tem conta bancária"));
    EXPECT_TRUE(ctx->errorLog.rows()[3].erro.contains(u"conta bancária 6, que não está cadastrada"));
    EXPECT_EQ(lastStatus(), FileStatus::Incorrect);
}
