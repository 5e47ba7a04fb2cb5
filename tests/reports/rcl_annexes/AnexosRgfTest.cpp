#include <gtest/gtest.h>

#include <QStringList>

#include "platform/report/PageDocument.h"
#include "reports/rcl_annexes/ValoresImpressos.h"
#include "reports/rcl_annexes/consultas/ErroRelatorio.h"
#include "reports/rcl_annexes/consultas/TabelaConsulta.h"
#include "reports/rcl_annexes/rgf/TDMRGF_DividaConsolidada.h"
#include "reports/rcl_annexes/rgf/TDM_RGF_DispCaixa.h"
#include "reports/rcl_annexes/rgf/TdmAnexo4.h"
#include "reports/rcl_annexes/rgf/TdmRGF_Garantia.h"
#include "reports/rcl_annexes/rgf/TdmRGF_OperCredito.h"
#include "reports/rcl_annexes/rgf/TdmRGF_Restos.h"
#include "support/FixtureDatabase.h"

using namespace volda;
using namespace volda::anexos;

namespace {

using test::d;
using test::impresso;

QList<Decimal> somas(const report::PageDocument& doc, const QString& nome)
{
    QList<Decimal> l;
    for (const report::PrintedSum& s : doc.printedSums)
        if (s.name == nome)
            l << s.value;
    return l;
}

// A municipality of 2024 with an executive (1), a legislative (2) and a
// pension fund (3): capital expenditure and its deductions, credit
// operations internal and external (with refinancing and a deduction),
// bank accounts with their cash book, journal lines of debt, cash,
// guarantees, credit operations and pension contributions, and
// commitments partly liquidated and paid. The expected figures of each
// annex are worked out in its test.
void semeia(test::FixtureDatabase& db)
{
    const QStringList sql = {
        "INSERT INTO CADCLI (EMPRESA, MEXER, CLNT1, CGC, ENDERE) VALUES "
        "(1, '2024', 'MUNICÍPIO DE TESTE', '11.111.111/0001-11', 'PRAÇA CENTRAL, 1')",
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, ENDERECO) VALUES (1, 'PREFEITURA MUNICIPAL', '1', 1, 'PRAÇA')",
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, ENDERECO) VALUES (2, 'CÂMARA MUNICIPAL', '2', 2, 'RUA')",
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO, ENDERECO) VALUES (3, 'INSTITUTO DE PREVIDÊNCIA', '3', 8, 'AV')",
        // Expense catalogue: two rows of the capital category (the total
        // must print once) and the deducted loans.
        "INSERT INTO TABCATEC (CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME) VALUES "
        "('4.0.00.00.00', '4', '0', '00', '00', '00', 'DESPESAS DE CAPITAL')",
        "INSERT INTO TABCATEC_SUB (CATECSUB, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME, SUBDESDOBRO) VALUES "
        "('4.0.00.00.00.01', '4', '0', '00', '00', '00', 'DESPESAS DE CAPITAL', '01')",
        "INSERT INTO TABCATEC_SUB (CATECSUB, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME, SUBDESDOBRO) VALUES "
        "('4.0.00.00.00.02', '4', '0', '00', '00', '00', 'DESPESAS DE CAPITAL - OUTRAS', '02')",
        "INSERT INTO TABCATEC (CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME) VALUES "
        "('4.5.90.66.01', '4', '5', '90', '66', '01', 'CONCESSÃO DE EMPRÉSTIMOS')",
        "INSERT INTO TABCATEC_SUB (CATECSUB, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME, SUBDESDOBRO) VALUES "
        "('4.5.90.66.01.01', '4', '5', '90', '66', '01', 'CONCESSÃO DE EMPRÉSTIMOS', '01')",
        // Allocations: 6 holds commitments of earlier exercises (3211),
        // 7 an extra-budgetary one outside 3211, 8 an odd RPROC.
        "INSERT INTO DESDIS (FICHA, EMPRESA, FONCODIGO, EXTRA) VALUES (1, 1, '0001', 'N')",
        "INSERT INTO DESDIS (FICHA, EMPRESA, FONCODIGO, EXTRA) VALUES (2, 2, '0001', 'N')",
        "INSERT INTO DESDIS (FICHA, EMPRESA, FONCODIGO, EXTRA, BALCO, RPROC) VALUES (6, 1, '0001', 'S', '321100000', 'S')",
        "INSERT INTO DESDIS (FICHA, EMPRESA, FONCODIGO, EXTRA, BALCO, RPROC) VALUES (7, 1, '0001', 'S', '999000000', 'N')",
        "INSERT INTO DESDIS (FICHA, EMPRESA, FONCODIGO, EXTRA, RPROC) VALUES (8, 1, '0500', 'N', 'X')",
        "INSERT INTO DESDIS (FICHA, EMPRESA, FONCODIGO, EXTRA, RPROC) VALUES (9, 1, '0001', 'N', 'N')",
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC, SUBDESDOBRO, CATEGORIA) VALUES "
        "(1, 1, 1, '2024-02-01', 12000, '4.4.90.51.01', '01', '4')",
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC, SUBDESDOBRO, CATEGORIA) VALUES "
        "(2, 2, 1, '2024-02-01', 2000, '4.5.90.66.01', '01', '4')",
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC, SUBDESDOBRO, CATEGORIA) VALUES "
        "(3, 3, 1, '2024-02-01', 500, '3.3.90.30.01', '01', '3')",
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC, SUBDESDOBRO, CATEGORIA) VALUES "
        "(4, 4, 2, '2024-02-01', 3000, '4.4.90.52.01', '01', '4')",
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC, CATEC_ANT, SUBDESDOBRO, CATEGORIA) VALUES "
        "(5, 5, 6, '2023-05-01', 1500, '4.4.90.51.01', '4.4.90.51.01', '01', '4')",
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC, SUBDESDOBRO, CATEGORIA) VALUES "
        "(6, 6, 7, '2024-02-01', 400, '3.3.90.30.01', '01', '3')",
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC, CATEC_ANT, SUBDESDOBRO, CATEGORIA) VALUES "
        "(7, 7, 1, '2024-01-05', 700, '3.3.90.39.01', '4.4.90.51.01', '01', '3')",
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC, SUBDESDOBRO, CATEGORIA) VALUES "
        "(8, 1, 1, '2024-04-01', -500, '4.4.90.51.01', '01', '4')",
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC, SUBDESDOBRO, CATEGORIA) VALUES "
        "(9, 9, 8, '2024-02-01', 300, '3.3.90.30.01', '01', '3')",
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC, SUBDESDOBRO, CATEGORIA, FRC) VALUES "
        "(10, 10, 1, '2024-02-01', 100, '3.3.90.30.01', '01', '3', '0040')",
        // Unliquidated as much as commitment 1 still is, on an allocation
        // marked 'N' where commitment 1's has no mark: two equal rows.
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC, SUBDESDOBRO, CATEGORIA) VALUES "
        "(11, 11, 9, '2024-02-01', 1500, '3.3.90.30.01', '01', '3')",
        "INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (1, 1, '2024-03-01', 10000)",
        "INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (2, 1, '2024-04-01', 2000)",
        "INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (3, 1, '2024-04-01', 500)",
        "INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (4, 1, '2024-05-01', 3000)",
        "INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (5, 1, '2024-06-01', 700)",
        "INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (7, 1, '2024-06-01', 700)",
        "INSERT INTO RATEIO_PAGAMENTO (PKEMP, NUMSUB, DTLAN, VALOR) VALUES (1, 1, '2024-03-10', 9000)",
        "INSERT INTO RATEIO_PAGAMENTO (PKEMP, NUMSUB, DTLAN, VALOR) VALUES (2, 1, '2024-04-10', 2000)",
        "INSERT INTO RATEIO_PAGAMENTO (PKEMP, NUMSUB, DTLAN, VALOR) VALUES (4, 1, '2024-05-10', 3000)",
        "INSERT INTO RATEIO_PAGAMENTO (PKEMP, NUMSUB, DTLAN, VALOR) VALUES (7, 1, '2024-06-10', 700)",
        // Credit-operation revenue.
        "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('21', 'OPERAÇÕES DE CRÉDITO', 'S')",
        "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('211', 'OPERAÇÕES DE CRÉDITO INTERNAS', 'S')",
        "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('212', 'OPERAÇÕES DE CRÉDITO EXTERNAS', 'S')",
        "INSERT INTO RECTAB (CODRE, NOMRE, TIPO, CODRE_ORIGEM, CODRENUMERO, N1, N2, N3) VALUES "
        "('21100001', 'FINANCIAMENTO INTERNO', 'A', '21100001', '21100001', '2', '21', '211')",
        "INSERT INTO RECTAB (CODRE, NOMRE, TIPO, CODRE_ORIGEM, CODRENUMERO, N1, N2, N3) VALUES "
        "('21200001', 'FINANCIAMENTO EXTERNO', 'A', '21200001', '21200001', '2', '21', '212')",
        "INSERT INTO RECTAB (CODRE, NOMRE, TIPO, CODRE_ORIGEM, CODRENUMERO, N1, N2, N3) VALUES "
        "('21180151', 'REFINANCIAMENTO DA DÍVIDA MOBILIÁRIA', 'A', '21180151', '21180151', '2', '21', '211')",
        "INSERT INTO RECTAB (CODRE, NOMRE, TIPO, CODRE_ORIGEM, CODRENUMERO, N1, N2, N3) VALUES "
        "('21180161', 'REFINANCIAMENTO DA DÍVIDA CONTRATUAL', 'A', '21180161', '21180161', '2', '21', '211')",
        "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('92110000', 'DEDUÇÃO DO FINANCIAMENTO', 'A')",
        "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, FONCODIGO, EXTRA) VALUES (1, 1, '21100001', '0001', 'N')",
        "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, FONCODIGO, EXTRA) VALUES (2, 2, '21200001', '0001', 'N')",
        "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, FONCODIGO, EXTRA) VALUES (4, 1, '21200001', '0001', 'N')",
        "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, FONCODIGO, EXTRA) VALUES (5, 1, '21180151', '0001', 'N')",
        "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, FONCODIGO, EXTRA) VALUES (6, 1, '21180161', '0001', 'N')",
        "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, FONCODIGO, EXTRA) VALUES (7, 1, '92110000', '0001', 'N')",
        "INSERT INTO RECORC_DEDUCOES (FICHA, CODRE, CODRE_REF) VALUES (1, '21100001', '92110000')",
        "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2024-08-08', 8000)",
        "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (2, '2024-09-09', 9000)",
        "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (4, '2024-03-03', 5000)",
        "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (5, '2024-04-04', 1000)",
        "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (6, '2024-05-05', 600)",
        "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (7, '2024-08-20', -300)",
        "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2023-08-08', 777)",
        // Chart of accounts.
        "INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO) VALUES ('1111119010000', 'BANCOS CONTA MOVIMENTO', 'A')",
        "INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO) VALUES ('1111106010000', 'BANCOS - RPPS', 'A')",
        "INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, IDENTIFICADOR_SUP_FINAN) VALUES "
        "('1141101010000', 'APLICAÇÕES FINANCEIRAS', 'A', 'F')",
        "INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO) VALUES ('2221101010000', 'EMPRÉSTIMOS INTERNOS', 'A')",
        "INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO) VALUES ('2188101010000', 'CONSIGNAÇÕES', 'A')",
        "INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO) VALUES ('2121102050000', 'ANTECIPAÇÃO DE RECEITA - ARO', 'A')",
        "INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO) VALUES ('8931101010000', 'OPERAÇÕES DE CRÉDITO INTERNAS', 'A')",
        "INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO) VALUES ('8933101010000', 'PARCELAMENTOS', 'A')",
        "INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO) VALUES ('8121101000000', 'GARANTIAS NO PAÍS', 'S')",
        "INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO) VALUES ('8121101010000', 'GARANTIAS CONCEDIDAS NO PAÍS', 'A')",
        "INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO) VALUES ('8121102010000', 'GARANTIAS CONCEDIDAS NO EXTERIOR', 'A')",
        "INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO) VALUES ('8121103010000', 'CONTRAGARANTIAS NO PAÍS', 'A')",
        "INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO) VALUES ('21142990101010', 'REPASSE AO RPPS - ATUAL', 'A')",
        "INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO) VALUES ('21142990101020', 'REPASSE AO RPPS - ATUAL - OUTROS', 'A')",
        "INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO) VALUES ('21142990102010', 'REPASSE AO RPPS - ANTERIOR', 'A')",
        // Bank accounts and their cash book.
        "INSERT INTO DESCON (CONTA, EMPRESA, BALCO_TCE) VALUES ('C1', 1, '1111119010000')",
        "INSERT INTO DESCON (CONTA, EMPRESA, BALCO_TCE) VALUES ('C2', 2, '1111119010000')",
        "INSERT INTO DESCON (CONTA, EMPRESA, BALCO_TCE) VALUES ('C3', 3, '1111106010000')",
        "INSERT INTO DESCON (CONTA, EMPRESA, BALCO_TCE) VALUES ('C4', 1, '1111106010000')",
        "INSERT INTO DESCON (CONTA, EMPRESA, BALCO_TCE) VALUES ('C5', 1, '1141101010000')",
        "INSERT INTO DESCON_DETALHE (CONTA, CONTAD, BALCO_TCE, FONCODIGO) VALUES ('C1', 1, '1111119010000', '0001')",
        "INSERT INTO DESCON_DETALHE (CONTA, CONTAD, BALCO_TCE, FONCODIGO) VALUES ('C1', 2, '1111119010000', '0500')",
        "INSERT INTO DESCON_DETALHE (CONTA, CONTAD, BALCO_TCE, FONCODIGO) VALUES ('C2', 1, '1111119010000', '0001')",
        "INSERT INTO DESCON_DETALHE (CONTA, CONTAD, BALCO_TCE, FONCODIGO) VALUES ('C3', 1, '1111106010000', '0800')",
        "INSERT INTO DESCON_DETALHE (CONTA, CONTAD, BALCO_TCE, FONCODIGO) VALUES ('C4', 1, '1111106010000', '0001')",
        "INSERT INTO DESCON_DETALHE (CONTA, CONTAD, BALCO_TCE, FONCODIGO) VALUES ('C5', 1, '1141101010000', '0001')",
        "INSERT INTO ORDCAI (ID, CONTA, CONTAD, CREDI, DEBIT) VALUES (1, 'C1', 1, 1000, 0)",
        "INSERT INTO ORDCAI (ID, CONTA, CONTAD, CREDI, DEBIT) VALUES (2, 'C1', 1, 0, 300)",
        "INSERT INTO ORDCAI (ID, CONTA, CONTAD, CREDI, DEBIT) VALUES (3, 'C1', 2, 200, 200)",
        "INSERT INTO ORDCAI (ID, CONTA, CONTAD, CREDI, DEBIT) VALUES (4, 'C2', 1, 400, 0)",
        "INSERT INTO ORDCAI (ID, CONTA, CONTAD, CREDI, DEBIT) VALUES (5, 'C3', 1, 900, 0)",
        "INSERT INTO ORDCAI (ID, CONTA, CONTAD, CREDI, DEBIT) VALUES (6, 'C4', 1, 50, 0)",
        "INSERT INTO ORDCAI (ID, CONTA, CONTAD, CREDI, DEBIT) VALUES (7, 'C5', 1, 250, 0)",
        // Journal: debt of the executive, the legislative (never counts)
        // and the pension fund (September), cash, other obligations and ARO.
        "INSERT INTO CONDIA_TCE (UG, DATAE, BALCO, DEBIT, CREDI) VALUES (1, '2024-01-10', '2221101010000', 0, 50000)",
        "INSERT INTO CONDIA_TCE (UG, DATAE, BALCO, DEBIT, CREDI) VALUES (2, '2024-01-10', '2221101010000', 0, 7777)",
        "INSERT INTO CONDIA_TCE (UG, DATAE, BALCO, DEBIT, CREDI) VALUES (3, '2024-09-10', '2221101010000', 0, 1000)",
        "INSERT INTO CONDIA_TCE (UG, DATAE, BALCO, DEBIT, CREDI) VALUES (1, '2024-02-01', '1111119010000', 20000, 0)",
        "INSERT INTO CONDIA_TCE (UG, DATAE, BALCO, DEBIT, CREDI) VALUES (1, '2024-02-02', '2188101010000', 0, 300)",
        "INSERT INTO CONDIA_TCE (UG, DATAE, BALCO, DEBIT, CREDI) VALUES (1, '2024-03-15', '2121102050000', 0, 1500)",
        "INSERT INTO CONDIA_TCE (UG, DATAE, BALCO, DEBIT, CREDI) VALUES (1, '2024-02-01', '8931101010000', 0, 2000)",
        "INSERT INTO CONDIA_TCE (UG, DATAE, BALCO, DEBIT, CREDI) VALUES (2, '2024-02-01', '8931101010000', 0, 5000)",
        "INSERT INTO CONDIA_TCE (UG, DATAE, BALCO, DEBIT, CREDI) VALUES (1, '2024-02-01', '8933101010000', 0, 700)",
        "INSERT INTO CONDIA_TCE (UG, DATAE, BALCO, DEBIT, CREDI) VALUES (1, '2023-12-01', '8933101010000', 0, 99)",
        // Guarantees: a counter-guarantee that cancels out, the legislative's
        // guarantee and a line on a synthetic account.
        "INSERT INTO CONDIA_TCE (UG, DATAE, BALCO, DEBIT, CREDI) VALUES (1, '2024-02-01', '8121101010000', 0, 4000)",
        "INSERT INTO CONDIA_TCE (UG, DATAE, BALCO, DEBIT, CREDI) VALUES (1, '2024-02-01', '8121102010000', 0, 1500)",
        "INSERT INTO CONDIA_TCE (UG, DATAE, BALCO, DEBIT, CREDI) VALUES (1, '2024-02-01', '8121103010000', 0, 800)",
        "INSERT INTO CONDIA_TCE (UG, DATAE, BALCO, DEBIT, CREDI) VALUES (1, '2024-03-01', '8121103010000', 800, 0)",
        "INSERT INTO CONDIA_TCE (UG, DATAE, BALCO, DEBIT, CREDI) VALUES (2, '2024-02-01', '8121101010000', 0, 999)",
        "INSERT INTO CONDIA_TCE (UG, DATAE, BALCO, DEBIT, CREDI) VALUES (1, '2024-02-01', '8121101000000', 0, 123)",
        // Contributions owed to the pension fund.
        "INSERT INTO CONDIA_TCE (UG, DATAE, BALCO, DEBIT, CREDI) VALUES (1, '2024-02-01', '21142990101010', 0, 600)",
        "INSERT INTO CONDIA_TCE (UG, DATAE, BALCO, DEBIT, CREDI) VALUES (1, '2024-02-01', '21142990102010', 0, 250)",
        "INSERT INTO CONDIA_TCE (UG, DATAE, BALCO, DEBIT, CREDI) VALUES (2, '2024-02-01', '21142990101010', 0, 77)",
    };
    for (const QString& s : sql)
        db.exec(s);
}

class RgfTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = std::make_unique<test::FixtureDatabase>();
        semeia(*s_db);
    }
    static void TearDownTestSuite() { s_db.reset(); }

    static AmbienteRelatorio ambiente()
    {
        AmbienteRelatorio a;
        a.conexao = &s_db->connection();
        a.clnt1 = QStringLiteral("MUNICÍPIO DE TESTE");
        a.mexer = QStringLiteral("2024");
        return a;
    }

    static inline std::unique_ptr<test::FixtureDatabase> s_db;
};

// All entities, the whole year: capital 15 700 (commitments 1, 2, 4 and 7,
// the last by its former nature; the 2023 liquidation of the allocation of
// earlier exercises is not budgetary), loans deducted 2 000: TOTAL I
// 13 700. Credit operations 23 300 (8 000 + 9 000 + 5 000 + 1 000 + 600,
// less the 300 deduction): the excess is 9 600. Two catalogue rows of the
// capital category still print the capital total once.
TEST_F(RgfTest, Anexo4TotaisEUmaSoLinhaDeDespesaDeCapital)
{
    TdmAnexo4 m(ambiente());
    m.DefinePeriodo(QString(), QString(), QString());
    const DadosAnexo4 a = m.CalculaAnexo4();
    EXPECT_EQ(a.despesaCapital, d("15700"));
    EXPECT_EQ(a.deducoes, d("-2000"));
    EXPECT_EQ(a.totalI, d("13700"));
    EXPECT_EQ(a.totalII, d("23300"));
    EXPECT_EQ(a.excesso, d("9600"));

    const report::PageDocument doc = m.RelatorioAnexo4().generate();
    EXPECT_EQ(somas(doc, "totalI"), QList<Decimal>{d("13700")});
    EXPECT_EQ(somas(doc, "subtotal"), (QList<Decimal>{d("15700"), d("-2000")}));
    EXPECT_EQ(somas(doc, "totalII"), QList<Decimal>{d("23300")});
    EXPECT_EQ(impresso(doc, "excesso"), "9.600,00");
    const QStringList textos = doc.allTexts();
    EXPECT_EQ(textos.count("15.700,00"), 2);   // the line and its subtotal
    EXPECT_EQ(textos.count("DESPESAS DE CAPITAL - OUTRAS"), 0);
    EXPECT_TRUE(textos.contains("Período de 01/01/2024 a 31/12/2024"));
}

// The executive in the first half: capital 12 700 less 2 000; its credit
// operations 6 600 fall short, so the excess prints 0,00. A code that is
// not a number is refused before any SQL runs.
TEST_F(RgfTest, Anexo4EntidadeEPeriodoSemExcesso)
{
    TdmAnexo4 m(ambiente());
    m.DefinePeriodo(QStringLiteral("1"), QStringLiteral("01/01/2024"), QStringLiteral("30/06/2024"));
    const DadosAnexo4 a = m.CalculaAnexo4();
    EXPECT_EQ(a.totalI, d("10700"));
    EXPECT_EQ(a.totalII, d("6600"));
    EXPECT_EQ(a.excesso, d("0"));
    EXPECT_EQ(impresso(m.RelatorioAnexo4().generate(), "excesso"), "0,00");

    m.DefinePeriodo(QStringLiteral("1 OR 1=1"), QString(), QString());
    EXPECT_THROW(m.CalculaAnexo4(), ErroRelatorio);
}

// Cash of each power: the executive leaves out the pension fund's accounts
// (1111106, also its own C4) and a breakdown that nets to zero; the
// financial investment (114, 'F') counts for every power.
TEST_F(RgfTest, Anexo3ConjuntosDeEntidades)
{
    struct Caso {
        const char* codigo;
        QStringList linhas;   // FONCODIGO/BALCO_TCE
        const char* total;
        const char* rotulo;
    };
    const Caso casos[] = {
        {"E", {"0001/1111119010000", "0001/1141101010000"}, "950", "MUNICÍPIO DE TESTE"},
        {"L", {"0001/1111119010000"}, "400", "CÂMARA MUNICIPAL"},
        {"R", {"0800/1111106010000"}, "900", "INSTITUTO DE PREVIDÊNCIA"},
        {"X", {"0001/1111119010000"}, "400", "CÂMARA MUNICIPAL"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        TDM_RGF_DispCaixa m(ambiente());
        m.TipoEntidade = QString::fromLatin1(c.codigo);
        const DadosDispCaixa dc = m.Calcula();
        QStringList linhas;
        for (int i = 0; i < dc.disp->linhas(); ++i)
            linhas << dc.disp->valor(i, "FONCODIGO").toString() + u'/' + dc.disp->valor(i, "BALCO_TCE").toString();
        EXPECT_EQ(linhas, c.linhas);
        EXPECT_EQ(dc.total, d(c.total));
        EXPECT_EQ(dc.rotulo, QString::fromUtf8(c.rotulo));
    }
    TDM_RGF_DispCaixa m(ambiente());
    const report::PageDocument doc = m.Relatorio().generate();
    EXPECT_EQ(doc.printedSum("total"), d("950"));
}

TEST(RegraDividaLiquida, TresCasos)
{
    struct Caso {
        const char *i, *ii, *iii, *insuf;
    };
    const Caso casos[] = {
        {"50000", "20000", "30000", "0"},    // I − II
        {"50000", "-1200", "50000", "-1200"}, // cash overdrawn: the debt whole, II the shortfall
        {"50000", "60000", "0", "0"},         // more cash than debt
        {"50000", "50000", "0", "0"},
    };
    for (const Caso& c : casos) {
        const DividaLiquida r = RegraDividaLiquida(d(c.i), d(c.ii));
        EXPECT_EQ(r.totalGeral, d(c.iii)) << c.ii;
        EXPECT_EQ(r.insuficiencia, d(c.insuf)) << c.ii;
    }
}

TEST(MesFinalReferencia, SemestresEQuadrimestres)
{
    EXPECT_EQ(MesFinalReferencia(true, "1"), 6);
    EXPECT_EQ(MesFinalReferencia(true, "2"), 12);
    EXPECT_EQ(MesFinalReferencia(false, "1"), 4);
    EXPECT_EQ(MesFinalReferencia(false, "2"), 8);
    EXPECT_EQ(MesFinalReferencia(false, "3"), 12);
}

// First quadrimester: debt 50 000 (the legislative's never counts, the
// pension fund's comes in September), cash 20 000, net 30 000; other
// obligations 300 + the ARO 1 500. The year adds the pension fund's 1 000.
TEST_F(RgfTest, Anexo4DividaConsolidada)
{
    TDMRGF_DividaConsolidada m(ambiente());
    m.Semestre = "N";
    m.Combo = "1";
    DadosDividaConsolidada a = m.Calcula();
    EXPECT_EQ(a.totalGrupo1, d("50000"));
    EXPECT_EQ(a.totalGrupo2, d("20000"));
    EXPECT_EQ(a.totalGrupo3, d("1800"));
    EXPECT_EQ(a.liquida.totalGeral, d("30000"));
    const report::PageDocument doc = m.Relatorio().generate();
    EXPECT_EQ(impresso(doc, "vTotalGeral"), "30.000,00");
    EXPECT_EQ(doc.findNamed("vTotalInsuf"), nullptr);   // no shortfall
    // The block's total heads it (looked ahead) and closes it.
    EXPECT_EQ(somas(doc, "totalGrupoCabecalho"), (QList<Decimal>{d("50000"), d("20000"), d("1800")}));
    EXPECT_EQ(somas(doc, "totalGrupo"), (QList<Decimal>{d("50000"), d("20000"), d("1800")}));

    m.Semestre = "S";
    m.Combo = "2";
    a = m.Calcula();
    EXPECT_EQ(a.totalGrupo1, d("51000"));
    EXPECT_EQ(a.liquida.totalGeral, d("31000"));
}

// Without cash rows there is no footer of block II: the net debt closes
// the statement instead of going unprinted.
TEST(DividaConsolidadaSemCaixa, ImprimeOTotalIII)
{
    test::FixtureDatabase db;
    db.exec("INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO) VALUES ('2221101010000', 'EMPRÉSTIMOS INTERNOS', 'A')");
    db.exec("INSERT INTO CONDIA_TCE (UG, DATAE, BALCO, DEBIT, CREDI) VALUES (1, '2024-01-10', '2221101010000', 0, 900)");
    AmbienteRelatorio a;
    a.conexao = &db.connection();
    a.mexer = QStringLiteral("2024");
    TDMRGF_DividaConsolidada m(a);
    m.Combo = "3";
    const report::PageDocument doc = m.Relatorio().generate();
    EXPECT_EQ(impresso(doc, "vTotalGeralSemCaixa"), "900,00");
    EXPECT_EQ(doc.findNamed("vTotalGeral"), nullptr);
}

// The executive's guarantees: internal 4 000 and external 1 500 in groups
// of their own, internal first; the counter-guarantee that cancels out
// prints 0,00; the legislative's line and the synthetic account never.
TEST_F(RgfTest, Anexo5GarantiasPorGrupo)
{
    TdmRGF_Garantia m(ambiente());
    const DadosGarantia g = m.Calcula(0);
    EXPECT_EQ(g.garantiasInternas, d("4000"));
    EXPECT_EQ(g.garantiasExternas, d("1500"));
    EXPECT_EQ(g.contragarantiasInternas, d("0"));
    EXPECT_EQ(g.garantias->linhas(), 2);
    EXPECT_EQ(g.garantias->valor(0, "NOMEGRUPO").toString(), "INTERNAS");
    EXPECT_EQ(g.contragarantias->linhas(), 1);
    const report::PageDocument doc = m.Relatorio(0).generate();
    EXPECT_EQ(somas(doc, "totalGarantias"), (QList<Decimal>{d("4000"), d("1500")}));
    EXPECT_EQ(somas(doc, "totalContragarantias"), QList<Decimal>{d("0")});
    EXPECT_EQ(m.Calcula(1).garantiasInternas, d("999"));
}

// The executive's credit operations: internal 8 000 less the refinancing
// shown negated (1 000 + 600) less the 300 deduction = 6 100, external
// 5 000; I adds both (11 100), II 2 000 + the ARO 1 500, III 14 600, IV
// 1 500; V 700 (the 2023 line is out of the exercise), VI the contractual
// refinancing as collected 600, VII 1 300.
TEST_F(RgfTest, Anexo6TotaisIaVIIComGruposInternoEExterno)
{
    TdmRGF_OperCredito m(ambiente());
    const DadosOperCredito o = m.Calcula(0);
    EXPECT_EQ(o.totalInternas, d("6100"));
    EXPECT_EQ(o.totalExternas, d("5000"));
    EXPECT_EQ(o.totalOperCred, d("11100"));
    EXPECT_EQ(o.totalContasPatrim, d("3500"));
    EXPECT_EQ(o.varTotalOperCred, d("14600"));
    EXPECT_EQ(o.totalARO, d("1500"));
    EXPECT_EQ(o.totalPatriOutros, d("700"));
    EXPECT_EQ(o.totalOperCredOutros, d("600"));
    EXPECT_EQ(o.varTotalOutros, d("1300"));

    const report::PageDocument doc = m.Relatorio(0).generate();
    EXPECT_EQ(somas(doc, "totalGrupoReceita"), (QList<Decimal>{d("6100"), d("5000")}));
    EXPECT_EQ(impresso(doc, "varTotalOperCred"), "14.600,00");
    EXPECT_EQ(impresso(doc, "varARO"), "1.500,00");
    EXPECT_EQ(impresso(doc, "varTotalOutros"), "1.300,00");
    const QStringList textos = doc.allTexts();
    EXPECT_TRUE(textos.contains("(-) REFINANCIAMENTO DA DÍVIDA MOBILIÁRIA"));
    EXPECT_TRUE(textos.contains("-1.000,00"));

    // The legislative: its external operation only, and its 5 000 line.
    const DadosOperCredito l = m.Calcula(1);
    EXPECT_EQ(l.totalOperCred, d("9000"));
    EXPECT_EQ(l.totalContasPatrim, d("5000"));
}

// Unpaid at 31 December, the executive: processed 1 000 (commitment 1) +
// 500 (3) this year and 700 of earlier exercises (5); not processed 1 500
// (commitment 1 less its annulment) and 1 500 on an allocation marked 'N'
// this year (equal rows of the two kinds both count), 800 earlier, 100
// under the commitment's own source 0040 and a row of zeros for the odd
// RPROC; the extra-budgetary allocation outside 3211 never counts.
TEST_F(RgfTest, Anexo7RestosAPagarPorFonte)
{
    TdmRGF_Restos m(ambiente());
    const DadosRestos r = m.Calcula(0);
    QStringList linhas;
    for (int i = 0; i < r.restos->linhas(); ++i)
        linhas << QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(r.restos->valor(i, "GRUPO").toString(), r.restos->valor(i, "FONCODIGO").toString(),
                           r.restos->valor(i, "EXERCICIO_ANT").toDecimal().toString(),
                           r.restos->valor(i, "EXERCICIO_ATU").toDecimal().toString(),
                           r.restos->valor(i, "TOTAL").toDecimal().toString());
    EXPECT_EQ(linhas, (QStringList{"1 0001 700.00 1500.00 2200.00", "2 0001 800.00 3000.00 3800.00",
                                   "2 0040 0.00 100.00 100.00", "2 0500 0.00 0.00 0.00"}));
    EXPECT_EQ(r.processados, d("2200"));
    EXPECT_EQ(r.naoProcessados, d("3900"));
    EXPECT_EQ(r.repasseAnterior, d("250"));
    EXPECT_EQ(r.repasseAtual, d("600"));
    EXPECT_EQ(r.repasse->linhas(), 3);   // the account without entries prints 0,00
    EXPECT_EQ(r.disponibilidade, d("950"));

    const report::PageDocument doc = m.Relatorio(0).generate();
    EXPECT_EQ(somas(doc, "totalRepasse"), (QList<Decimal>{d("250"), d("600")}));
    EXPECT_EQ(somas(doc, "totalRestos.TOTAL"), (QList<Decimal>{d("2200"), d("3900")}));
    EXPECT_EQ(doc.printedSum("totalDisponibilidade"), d("950"));
}

} // namespace
