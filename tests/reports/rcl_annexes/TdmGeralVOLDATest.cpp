#include <gtest/gtest.h>

#include "platform/db/DbError.h"
#include "reports/rcl_annexes/FixtureAnexos.h"
#include "reports/rcl_annexes/consultas/ErroRelatorio.h"
#include "reports/rcl_annexes/consultas/TabelaConsulta.h"
#include "reports/rcl_annexes/consultas/TdmGeralVOLDA.h"

using namespace volda;
using namespace volda::anexos;

namespace {

// Each row as "v1|v2|..." over the given columns.
QStringList linhas(const TabelaConsulta& t, const QStringList& colunas)
{
    QStringList out;
    for (int i = 0; i < t.linhas(); ++i) {
        QStringList l;
        for (const QString& c : colunas)
            l << t.valor(i, c).toString().trimmed();
        out << l.join(u'|');
    }
    return out;
}

const QString kIni = QStringLiteral("01.01.2024");
const QString kFim = QStringLiteral("31.12.2024");

using test::MunicipioTest;

TabelaConsulta abre(const ConsultaRelatorio& c)
{
    return TabelaConsulta::abre(test::MunicipioTest::conexao(), c);
}

// The revenue base by heading for each revenue mode: the analytic local
// heading counts through its national origin, extra-budgetary and
// out-of-period postings never count, FUNDEB deductions (95...) stay out of
// the base, other deductions are netted under '9' + the deducted heading.
TEST_F(MunicipioTest, ReceitaPorModo)
{
    const QStringList cols = {"TIPO", "CODRE", "FONCODIGO", "TOTALREC", "PERC"};
    struct Caso {
        const char* nome;
        ModoAnexo modo;
        QString entidade;
        QStringList esperado;
    };
    const std::vector<Caso> casos = {
        {"educacao todas as entidades", ModoAnexo::E, "",
         {"1|11125001|0001|1900.00|475.0000", "1|17115111|0001|5000.00|1250.0000",
          "1|17215001|0001|3000.00|750.0000", "2|911125001|0001|-50.00|-12.5000",
          "1|ISS-LOCAL|0020|400.00|100.0000"}},
        {"educacao entidade 1", ModoAnexo::E, " 1 ",
         {"1|11125001|0001|1200.00|300.0000", "1|17115111|0001|5000.00|1250.0000",
          "1|17215001|0001|3000.00|750.0000", "2|911125001|0001|-50.00|-12.5000",
          "1|ISS-LOCAL|0020|400.00|100.0000"}},
        {"saude 15%", ModoAnexo::S, "2", {"1|11125001|0001|700.00|105.0000"}},
        {"fundeb 20%", ModoAnexo::F, "", {"1|17115111|0001|5000.00|1000.0000", "1|17215001|0001|3000.00|600.0000"}},
        {"fundeb 70% (2024) so da fonte 0031", ModoAnexo::F60, "",
         {"1|13210011|0031|40.00|28.0000", "1|17515001|0031|1800.00|1260.0000"}},
        {"operacoes de credito", ModoAnexo::OC, "", {"1|21100001|0001|8000.00|0.00"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(linhas(abre(TdmGeralVOLDA::getSQLReceita_Anexos(c.entidade, kIni, kFim, c.modo)), cols), c.esperado);
    }
}

// The year of the end date chooses the heading list: a period from December
// 2022 to January 2023 already takes the 2023 lists.
TEST_F(MunicipioTest, ListaDeReceitasPeloAnoDoFim)
{
    EXPECT_TRUE(TdmGeralVOLDA::getFiltroReceita_Anexos("01.12.2022", "31.01.2023", ModoAnexo::F).contains("'1711511%'"));
    EXPECT_FALSE(TdmGeralVOLDA::getFiltroReceita_Anexos("01.12.2020", "31.12.2022", ModoAnexo::F).contains("'1112011%'"));
    EXPECT_TRUE(TdmGeralVOLDA::getFiltroReceita_Anexos("01.01.2020", "31.12.2020", ModoAnexo::F).contains("'1112011%'"));
    EXPECT_TRUE(TdmGeralVOLDA::getFiltroReceita_Anexos("01.01.2020", "31.12.2020", ModoAnexo::E).contains("'1718018%'"));
    EXPECT_FALSE(TdmGeralVOLDA::getFiltroReceita_Anexos("01.01.2021", "31.12.2021", ModoAnexo::E).contains("'1718018%'"));
    EXPECT_EQ(ListaReceitas(ModoAnexo::D5, 2022).size(), 34);
    EXPECT_EQ(ListaReceitas(ModoAnexo::D5, 2023).size(), 34);
    EXPECT_EQ(NaturezasRemuneracaoVereadores(2020).size(), 11u);
    EXPECT_EQ(NaturezasRemuneracaoVereadores(2021).size(), 10u);
}

TEST_F(MunicipioTest, ReceitaPorFonte)
{
    const QStringList cols = {"TIPO", "N2", "NOME2", "FONCODIGO", "TOTALREC"};
    EXPECT_EQ(linhas(abre(TdmGeralVOLDA::getSQLReceitaFonte_Anexos("", kIni, kFim, ModoAnexo::E)), cols),
              QStringList{"1|11|IMPOSTOS, TAXAS E CONTRIBUIÇÕES|0020|400.00"});
    EXPECT_EQ(abre(TdmGeralVOLDA::getSQLReceitaFonte_Anexos("", kIni, kFim, ModoAnexo::S)).linhas(), 0);
    EXPECT_EQ(abre(TdmGeralVOLDA::getSQLReceitaFonte_Anexos("", kIni, kFim, ModoAnexo::D5)).linhas(), 0);
}

// Liquidated expenditure per mode: health counts source 0500 with
// complement 1002 in function 10 only; education and FUNDEB their sources
// in function 12; the 60 % test the personnel natures; the surplus the
// complement 0001.
TEST_F(MunicipioTest, DespesaPorModo)
{
    const QStringList cols = {"FONCODIGO", "SUBFUNCAO", "VALORLIQ"};
    struct Caso {
        const char* nome;
        ModoAnexo modo;
        QStringList esperado;
    };
    const std::vector<Caso> casos = {
        {"saude", ModoAnexo::S, {"0500 / 1002|301 - ATENÇÃO BÁSICA|180.00"}},
        {"educacao",
         ModoAnexo::E,
         {"0020 / 1001|365 - EDUCAÇÃO INFANTIL|2500.00", "0031 / 0000|361 - ENSINO FUNDAMENTAL|800.00",
          "0031 / 0001|361 - ENSINO FUNDAMENTAL|70.00"}},
        // The year's own resources: last year's surplus (0001) is listed
        // apart.
        {"fundeb", ModoAnexo::F, {"0031 / 0000|361 - ENSINO FUNDAMENTAL|800.00"}},
        {"fundeb 60%", ModoAnexo::F60, {"0031 / 0000|361 - ENSINO FUNDAMENTAL|600.00"}},
        {"superavit do fundeb", ModoAnexo::F60_1, {"0031 / 0001|361 - ENSINO FUNDAMENTAL|70.00"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(linhas(abre(TdmGeralVOLDA::getSQLDespesa_Anexos("", kIni, kFim, c.modo)), cols), c.esperado);
    }
    EXPECT_EQ(linhas(abre(TdmGeralVOLDA::getSQLDespesaDedu_Anexos("", kIni, kFim, ModoAnexo::S)), cols),
              QStringList{"05001002 / 3.1.90.01.0101|301 - ATENÇÃO BÁSICA|30.00"});
}

// The consortium reads the whole database whatever the entity: kind 34 is
// left out, a line without a kind counts.
TEST_F(MunicipioTest, ConsorcioIgnoraEntidade)
{
    const QStringList esperado = {"853240301|CONSÓRCIO PÚBLICO DE SAÚDE|400.00"};
    const QStringList cols = {"BALCO", "TITCO", "VALOR"};
    EXPECT_EQ(linhas(abre(TdmGeralVOLDA::getSQLConsorcio_Anexos("", kIni, kFim, ModoAnexo::S)), cols), esperado);
    EXPECT_EQ(linhas(abre(TdmGeralVOLDA::getSQLConsorcio_Anexos("2", kIni, kFim, ModoAnexo::S)), cols), esperado);
}

// FUNDEB balance: receipts plus the deductions that formed the fund. In
// October the receipt and the reversed deduction are both 300.00: two rows,
// not one.
TEST_F(MunicipioTest, RetornoFundeb)
{
    struct Caso {
        const char* nome;
        QString entidade, ini, fim, valor;
    };
    const std::vector<Caso> casos = {
        {"ano", "", kIni, kFim, "1100.00"},
        {"somas iguais no mes", "1", "01.10.2024", "31.10.2024", "600.00"},
        {"so a deducao", "", "01.05.2024", "31.05.2024", "-1000.00"},
        {"sem lancamentos: nulo", "", "01.01.2024", "31.01.2024", ""},
        {"outra entidade", "2", kIni, kFim, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TabelaConsulta t = abre(TdmGeralVOLDA::getSQLRetornoFUNDEB(c.entidade, c.ini, c.fim));
        ASSERT_EQ(t.linhas(), 1);
        EXPECT_EQ(t.primeiro("VALOR").toString(), c.valor);
    }
}

// Municipal revenue of every entity: by first level, deductions by the
// deducted revenue's first level, and the listed headings taken out again.
TEST_F(MunicipioTest, ReceitaTotalMunicipio)
{
    const QStringList cols = {"TIPO", "CODRE", "NOMRE", "TOTALREC"};
    const TabelaConsulta t = abre(TdmGeralVOLDA::getSQLReceitaTotalMunicipio(kIni, kFim, ModoAnexo::D5));
    EXPECT_EQ(linhas(t, cols), (QStringList{"1|1|RECEITAS CORRENTES|12765.00", "1|2|RECEITAS DE CAPITAL|8000.00",
                                            "2|91|(R) DEDUÇÕES DAS RECEITAS CORRENTES|-750.00",
                                            "3|17135001|SUS|-600.00"}));
    EXPECT_EQ(t.soma("TOTALREC"), Decimal::fromScaled(1941500, 2));
}

// Councillors' pay: budgetary liquidations or unpaid unprocessed
// commitments, with the natures of the period's year.
TEST_F(MunicipioTest, RemuneracaoVereadores)
{
    const QStringList cols = {"CATECSUB", "NOME", "TOTALLIQ"};
    EXPECT_EQ(linhas(abre(TdmGeralVOLDA::getSQLRemuneracaoVereadoes("", kIni, kFim, "O")), cols),
              (QStringList{"3.1.90.11.74.01|SUBSÍDIO DE VEREADORES|1200.00", "3.1.90.13.02.03||240.00"}));
    EXPECT_EQ(linhas(abre(TdmGeralVOLDA::getSQLRemuneracaoVereadoes("2", kIni, kFim, "R")), cols),
              QStringList{"3.1.90.11.74.01|SUBSÍDIO DE VEREADORES|80.00"});
    EXPECT_EQ(abre(TdmGeralVOLDA::getSQLRemuneracaoVereadoes("1", kIni, kFim, "O")).linhas(), 0);
    EXPECT_EQ(linhas(abre(TdmGeralVOLDA::getSQLRemuneracaoVereadoes("", "01.01.2020", "31.12.2020", "O")), cols),
              QStringList{"3.1.91.13.03.04||44.00"});
}

TEST_F(MunicipioTest, Rendimentos)
{
    EXPECT_EQ(abre(TdmGeralVOLDA::getSQLRendimentos_Anexos("", kIni, kFim, ModoAnexo::F)).primeiro("VALOR").toString(),
              "40.00");
    EXPECT_EQ(abre(TdmGeralVOLDA::getSQLRendimentos_Anexos("", kIni, kFim, ModoAnexo::E)).primeiro("VALOR").toString(),
              "65.00");
}

// Typed codes and dates never reach the SQL: they are checked and bound.
TEST_F(MunicipioTest, EntradaInvalidaDaMensagem)
{
    struct Caso {
        const char* nome;
        QString entidade, ini, fim, trecho;
    };
    const std::vector<Caso> casos = {
        {"entidade com SQL", "1 OR 1=1", kIni, kFim, "Código de entidade inválido"},
        {"entidade com letras", "abc", kIni, kFim, "Código de entidade inválido"},
        {"data inexistente", "", "31.02.2024", kFim, "Data inválida"},
        {"fim antes do inicio", "", kFim, kIni, "começa depois"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            TdmGeralVOLDA::getSQLReceita_Anexos(c.entidade, c.ini, c.fim, ModoAnexo::E);
            ADD_FAILURE() << "aceitou";
        } catch (const ErroRelatorio& e) {
            EXPECT_TRUE(e.mensagem().contains(c.trecho)) << e.mensagem().toStdString();
        }
    }
    const ConsultaRelatorio c = TdmGeralVOLDA::getSQLDespesa_Anexos(" 12 ", kIni, kFim, ModoAnexo::S);
    EXPECT_FALSE(c.sql.contains("12 "));
    EXPECT_EQ(c.parametro("EMPRESA").toInt64(), 12);
}

} // namespace
