#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/ini/IniFile.h"
#include "platform/report/PageDocument.h"
#include "reports/rcl_annexes/FixtureAnexos.h"
#include "reports/rcl_annexes/anexos/FormatoValor.h"
#include "reports/rcl_annexes/anexos/ParametrosAnexo5.h"
#include "reports/rcl_annexes/anexos/TdmRelEnsino.h"
#include "reports/rcl_annexes/anexos/TdmRelOutros.h"
#include "reports/rcl_annexes/anexos/TdmRelSaude.h"
#include "reports/rcl_annexes/ValoresImpressos.h"
#include "reports/rcl_annexes/consultas/ErroRelatorio.h"
#include "reports/rcl_annexes/consultas/TdmGeralVOLDA.h"
#include "shell/basedados/ParametrosConexao.h"

using namespace volda;
using namespace volda::anexos;

namespace {

using test::d;
using test::impresso;

using test::MunicipioTest;

TEST_F(MunicipioTest, PeriodoVazioEhOExercicio)
{
    TdmRelSaude m(ambiente());
    m.DefinePeriodo(QString(), QStringLiteral("  /  /    "), QString());
    EXPECT_EQ(m.dtIni, "01.01.2024");
    EXPECT_EQ(m.dtFim, "31.12.2024");
    m.DefinePeriodo(QStringLiteral("1"), QStringLiteral("01/03/2024"), QStringLiteral("30/12/1899"));
    EXPECT_EQ(m.dtIni, "01.03.2024");
    EXPECT_EQ(m.dtFim, "31.12.2024");
    EXPECT_EQ(m.entidade, "1");
}

// Annex I over the fixture: base 10 250,00 (IPTU of both entities, FPM,
// ICMS, local ISS, less the IPTU restitution); spending 3 370,00; FUNDEB
// balance 1 100,00 (a gain, so subtracted); yields of MDE and FUNDEB 65,00.
TEST_F(MunicipioTest, Anexo1Educacao)
{
    TdmRelEnsino m(ambiente());
    m.DefinePeriodo(QString(), QString(), QString());
    const DadosAnexo1 a = m.CalculaAnexo1();
    EXPECT_EQ(a.subtotalReceita, d("10250"));
    EXPECT_EQ(a.baseVinculada, d("2562.50"));
    EXPECT_EQ(a.totalFonte, d("400"));
    EXPECT_EQ(a.subtotal1, d("3370"));
    EXPECT_EQ(a.linhaFundeb, d("-1100"));
    EXPECT_FALSE(a.perdaFundeb);
    EXPECT_EQ(a.subtotal2, d("2270"));
    EXPECT_EQ(a.linhaRendimentos, d("-65"));
    EXPECT_EQ(a.subtotal3, d("2205"));
    EXPECT_EQ(a.percentual, d("21.51"));

    const report::PageDocument doc = m.RelatorioAnexo1().generate();
    EXPECT_EQ(impresso(doc, "titulo"), "Anexo I - ÍNDICES CONSTITUCIONAIS REFERENTES À EDUCAÇÃO (MDE+FUNDEB)");
    EXPECT_EQ(impresso(doc, "periodo"), "Período de 01/01/2024 a 31/12/2024");
    EXPECT_EQ(impresso(doc, "subtotalReceita"), "10.250,00");
    EXPECT_EQ(impresso(doc, "linhaFundeb"), "-1.100,00");
    EXPECT_EQ(impresso(doc, "percentual"), "21,51");
    const QStringList textos = doc.allTexts();
    EXPECT_TRUE(textos.contains("(-) Despesa liquidada com recursos do PLUS do FUNDEB"));
    EXPECT_TRUE(textos.contains("MUNICÍPIO DE TESTE"));
    EXPECT_TRUE(textos.contains("5.000,00"));   // the FPM line, formatted
}

// A FUNDEB loss (May: only the deduction) is added back with the loss
// caption; the header shows the typed entity.
TEST_F(MunicipioTest, Anexo1PerdaDoFundebECabecalhoDaEntidade)
{
    TdmRelEnsino m(ambiente());
    m.DefinePeriodo(QStringLiteral("1"), QStringLiteral("01/05/2024"), QStringLiteral("31/05/2024"));
    ASSERT_TRUE(m.LocalizaEntidade(QStringLiteral("1")));
    const DadosAnexo1 a = m.CalculaAnexo1();
    EXPECT_TRUE(a.perdaFundeb);
    EXPECT_EQ(a.linhaFundeb, d("1000"));
    const QStringList textos = m.RelatorioAnexo1().generate().allTexts();
    EXPECT_TRUE(textos.contains("(+) Perda com o FUNDEB"));
    EXPECT_TRUE(textos.contains("PREFEITURA MUNICIPAL"));
    EXPECT_FALSE(m.LocalizaEntidade(QStringLiteral("99")));
    EXPECT_TRUE(m.nomeEnt.isEmpty());
    EXPECT_THROW(m.LocalizaEntidade(QStringLiteral("1; DROP TABLE X")), ErroRelatorio);
}

// Annex II: its yield line is its own (FUNDEB only, 40,00), also right after
// an annex I whose yields were 65,00; the fund's spending and pay are of the
// year's own resources (the 70,00 paid from last year's surplus is TOTAL VII
// alone).
TEST_F(MunicipioTest, Anexo2Fundeb)
{
    comAnterior = true;
    TdmRelEnsino m(ambiente());
    m.DefinePeriodo(QString(), QString(), QString());
    m.CalculaAnexo1();
    const DadosAnexo2 a = m.CalculaAnexo2();
    EXPECT_EQ(a.subtotalReceita, d("8000"));
    EXPECT_EQ(a.baseVinculada, d("1600"));
    EXPECT_EQ(a.subtotal1, d("800"));
    EXPECT_EQ(a.linhaRendimentos, d("-40"));
    EXPECT_EQ(a.subtotal3, d("-340"));
    EXPECT_EQ(a.percentual, d("-4.25"));
    EXPECT_EQ(a.totalIV, d("1840"));
    EXPECT_EQ(a.base60, d("1288"));  // 70 % of TOTAL IV (2024)
    EXPECT_EQ(a.totalV, d("600"));
    EXPECT_EQ(a.percentualV, d("32.61"));
    EXPECT_TRUE(a.exercicioAnteriorLido);
    EXPECT_EQ(a.totalVII, d("70"));

    const report::PageDocument doc = m.RelatorioAnexo2().generate();
    EXPECT_EQ(impresso(doc, "titulo"), "Anexo II - ÍNDICES CONSTITUCIONAIS REFERENTES AO FUNDEB");
    EXPECT_EQ(impresso(doc, "percentualV"), "32,61");
    EXPECT_TRUE(doc.allTexts().contains("Plus do FUNDEB - Exercício de 2023"));
}

// What is paid from last year's surplus (complement 0001) counts in TOTAL
// VII only: not in the professionals' pay (TOTAL V) nor in the fund's
// spending of the year, whether pay or purchases; without last year's
// database the statement is refused.
TEST_F(MunicipioTest, Anexo2SuperavitSoNoTotalVII)
{
    struct Caso {
        const char* natureza;
        const char *subtotal1, *totalV, *percentualV, *totalVII;
    } const casos[] = {
        {nullptr, "800", "600", "32.61", "70"},
        {"3.1.90.13.02", "800", "600", "32.61", "370"},
        {"3.3.90.39.05", "800", "600", "32.61", "370"},
    };
    comAnterior = true;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.natureza ? c.natureza : "sem pagamento");
        if (c.natureza) {
            db().exec(QStringLiteral("INSERT INTO DESPES (PKEMP, FICHA, CATEC, SUBDESDOBRO) VALUES (90, 6, '%1', '01')")
                          .arg(QString::fromLatin1(c.natureza)));
            db().exec(QStringLiteral("INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (90, 1, '2024-03-05', 300.00)"));
        }
        TdmRelEnsino m(ambiente());
        m.DefinePeriodo(QString(), QString(), QString());
        const DadosAnexo2 a = m.CalculaAnexo2();
        EXPECT_EQ(a.subtotal1, d(c.subtotal1));
        EXPECT_EQ(a.totalV, d(c.totalV));
        EXPECT_EQ(a.percentualV, d(c.percentualV));
        EXPECT_EQ(a.totalVII, d(c.totalVII));
        db().exec(QStringLiteral("DELETE FROM DESSUB WHERE PKEMP = 90"));
        db().exec(QStringLiteral("DELETE FROM DESPES WHERE PKEMP = 90"));
    }
    comAnterior = false;
    TdmRelEnsino sem(ambiente());
    sem.DefinePeriodo(QString(), QString(), QString());
    EXPECT_THROW(sem.CalculaAnexo2(), ErroRelatorio);
}

// Last year's FUNDEB balance and yields set the surplus; its 10 % limit
// (2024) is of last year's receipts (2 000,00); a negative balance counts 0.
TEST_F(MunicipioTest, Anexo2LimiteDoSuperavit)
{
    comAnterior = true;
    TdmRelEnsino m(ambiente());
    m.DefinePeriodo(QStringLiteral("1"), QString(), QString());
    DadosAnexo2 a = m.CalculaAnexo2();
    EXPECT_TRUE(a.exercicioAnteriorLido);
    EXPECT_EQ(a.plusAnt, d("2000"));
    EXPECT_EQ(a.rendimentosAnt, d("-100"));
    EXPECT_EQ(a.totalVI, d("1900"));
    EXPECT_EQ(a.recebidoAnt, d("2000"));
    EXPECT_EQ(a.limite5, d("200"));
    const report::PageDocument doc = m.RelatorioAnexo2().generate();
    EXPECT_EQ(impresso(doc, "limite5"), "200,00");
    EXPECT_TRUE(doc.allTexts().contains(
        QStringLiteral("LIMITE PARA APLICAÇÃO NO 1º QUADRIMESTRE DO EXERCÍCIO SEGUINTE: 10%")));
    EXPECT_TRUE(doc.allTexts().contains(QStringLiteral("BASE DA RECEITA - 70% DO RETORNO DO FUNDEB")));

    m.DefinePeriodo(QStringLiteral("2"), QString(), QString());
    a = m.CalculaAnexo2();
    EXPECT_EQ(a.plusAnt, d("0"));
    EXPECT_EQ(a.totalVI, d("0"));
    EXPECT_EQ(a.limite5, d("0"));
}

// The FUNDEB rule follows the exercise: the fund of Lei 14.113/2020 from
// 2021 (70 % for the professionals' pay, 10 % carried to the next year's
// first four months), the earlier fund's 60 % and 5 % before.
TEST(RegraFundeb, ShareOfThePayBaseAndOfTheCarryByExercise)
{
    struct Caso {
        int ano;
        int minimo, superavit;
        const char* fator;
    } casos[] = {{2019, 60, 5, "0.60"}, {2020, 60, 5, "0.60"}, {2021, 70, 10, "0.70"}, {2026, 70, 10, "0.70"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ano);
        const RegraFundeb r = RegraFundebDoExercicio(c.ano);
        EXPECT_EQ(r.minimoProfissionais, c.minimo);
        EXPECT_EQ(r.superavitMaximo, c.superavit);
        EXPECT_EQ(RestricoesDaReceita(ModoAnexo::F60, c.ano).percentual, QString::fromLatin1(c.fator));
        const QString ini = QStringLiteral("01.01.%1").arg(c.ano), fim = QStringLiteral("31.12.%1").arg(c.ano);
        EXPECT_TRUE(TdmGeralVOLDA::getSQLReceita_Anexos({}, ini, fim, ModoAnexo::F60)
                        .sql.contains(QStringLiteral("A.VAREC * %1").arg(QString::fromLatin1(c.fator))));
    }
}

// Annex III: 180,00 spent, 400,00 of consortium (whatever the entity),
// 30,00 non-computable: 550,00 over 10 250,00.
TEST_F(MunicipioTest, Anexo3Saude)
{
    TdmRelSaude m(ambiente());
    struct Caso {
        const char* nome;
        QString entidade;
        const char *receita, *desp, *cons, *dedu, *aplicado, *perc;
    };
    const std::vector<Caso> casos = {
        {"todas", "", "10250", "180", "400", "30", "550", "5.37"},
        {"camara: so o consorcio", "2", "700", "0", "400", "0", "400", "57.14"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        m.DefinePeriodo(c.entidade, QString(), QString());
        const DadosAnexo3 a = m.CalculaAnexo3();
        EXPECT_EQ(a.subtotalReceita, d(c.receita));
        EXPECT_EQ(a.totalDesp, d(c.desp));
        EXPECT_EQ(a.totalCons, d(c.cons));
        EXPECT_EQ(a.totalDedu, d(c.dedu));
        EXPECT_EQ(a.valorAplicado, d(c.aplicado));
        EXPECT_EQ(a.percentual, d(c.perc));
    }
    // No revenue: the percentage is 0.
    m.DefinePeriodo(QString(), QStringLiteral("01/01/2024"), QStringLiteral("31/01/2024"));
    EXPECT_EQ(m.CalculaAnexo3().percentual, d("0"));

    m.DefinePeriodo(QString(), QString(), QString());
    const report::PageDocument doc = m.RelatorioAnexo3().generate();
    EXPECT_EQ(impresso(doc, "titulo"), "Anexo III - ÍNDICES CONSTITUCIONAIS REFERENTES À SAÚDE (ASPS)");
    EXPECT_EQ(impresso(doc, "valorAplicado"), "550,00");
    EXPECT_EQ(impresso(doc, "percentual"), "5,37");
    EXPECT_TRUE(doc.allTexts().contains("CONSÓRCIO PÚBLICO DE SAÚDE"));
}

TEST(FaixaPopulacional, Limites)
{
    const std::vector<std::pair<int, const char*>> casos = {
        {-5, "20% sobre (A)"},      {0, "20% sobre (A)"},       {10000, "20% sobre (A)"},
        {10001, "30% sobre (A)"},   {50000, "30% sobre (A)"},   {50001, "40% sobre (A)"},
        {100000, "40% sobre (A)"},  {100001, "50% sobre (A)"},  {300000, "50% sobre (A)"},
        {300001, "60% sobre (A)"},  {500000, "60% sobre (A)"},  {500001, "75% sobre (A)"},
    };
    for (const auto& [habitantes, legenda] : casos)
        EXPECT_EQ(FaixaDaPopulacao(habitantes).legenda, QString::fromUtf8(legenda)) << habitantes;
    EXPECT_EQ(FaixaDaPopulacao(500001).fator, d("0.75"));
}

TEST(Anexo5Meses, ExcessoNuncaNegativo)
{
    ParametrosAnexo5 p;
    p.colunaA[0] = d("1000.00");
    p.colunaC[0] = d("250.00");
    p.colunaA[12] = d("333.33");
    p.colunaC[12] = d("50.00");
    const std::vector<LinhaAnexo5> l = MesesAnexo5(p, FaixaDaPopulacao(12000));
    ASSERT_EQ(l.size(), 13u);
    EXPECT_EQ(l[0].mes, "JANEIRO");
    EXPECT_EQ(l[0].maxVereador, d("300"));
    EXPECT_EQ(l[0].excesso, d("0"));
    EXPECT_EQ(l[12].mes, "13º SUBSÍDIO");
    EXPECT_EQ(l[12].maxVereador, d("99.999"));
    EXPECT_EQ(l[12].excesso, d("0"));
    p.colunaC[0] = d("350.00");
    EXPECT_EQ(MesesAnexo5(p, FaixaDaPopulacao(12000))[0].excesso, d("50"));
}

TEST(ParametrosAnexo5, IdaEVoltaNoIni)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath("VOLDAPARAM.ini");
    ParametrosAnexo5 p;
    EXPECT_TRUE(GravaParametrosAnexo5(arq, p));
    EXPECT_EQ(ini::IniFile::readValue(arq, "ANEXO_5", "QUADRO1_A"), QString("0,00;").repeated(13));

    p.habitantes = "12000";
    for (int i = 0; i < 13; ++i) {
        p.colunaA[i] = Decimal::fromScaled(2500000 + i * 101, 2);
        p.colunaC[i] = Decimal::fromScaled(1000000 - i, 2);
    }
    ASSERT_TRUE(GravaParametrosAnexo5(arq, p));
    const ParametrosAnexo5 lido = LeParametrosAnexo5(arq);
    EXPECT_EQ(lido.habitantes, "12000");
    EXPECT_EQ(lido.colunaA, p.colunaA);
    EXPECT_EQ(lido.colunaC, p.colunaC);

    ini::IniFile::writeValue(arq, "ANEXO_5", "QUADRO1_C", "1.234,56;99.5;");
    const ParametrosAnexo5 curto = LeParametrosAnexo5(arq);
    EXPECT_EQ(curto.colunaC[0], d("1234.56"));
    EXPECT_EQ(curto.colunaC[1], d("99.50"));
    EXPECT_EQ(curto.colunaC[2], d("0"));
}

TEST(ParametrosAnexo5, ValorMalFormadoDaMensagem)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath("VOLDAPARAM.ini");
    for (const char* ruim : {"10,00;abc;", "1;2;3;4;5;6;7;8;9;10;11;12;13;14;"}) {
        ini::IniFile::writeValue(arq, "ANEXO_5", "QUADRO1_A", ruim);
        try {
            LeParametrosAnexo5(arq);
            ADD_FAILURE() << ruim;
        } catch (const ErroRelatorio& e) {
            EXPECT_TRUE(e.mensagem().contains("QUADRO1_A")) << e.mensagem().toStdString();
        }
    }
    EXPECT_EQ(HabitantesInformados(" 12.000 "), 12000);
    EXPECT_EQ(HabitantesInformados(""), 0);
    EXPECT_THROW(HabitantesInformados("doze mil"), ErroRelatorio);
    EXPECT_THROW(HabitantesInformados("-3"), ErroRelatorio);
}

// Annex V over the fixture: revenue of every entity 19 415,00, no FUNDEB
// loss in the year, pay 1 440,00 + 80,00 of unpaid commitments.
TEST_F(MunicipioTest, Anexo5Vereadores)
{
    TdmRelOutros m(ambiente());
    ParametrosAnexo5 p;
    p.colunaA.fill(d("1000"));
    p.colunaC.fill(d("250"));
    m.DefinePeriodo(QString(), QString(), QString());
    DadosAnexo5 a = m.CalculaAnexo5(p, 12000);
    EXPECT_EQ(a.totalRec, d("19415"));
    EXPECT_EQ(a.perdaFUNDEB, d("0"));
    EXPECT_EQ(a.totalDespesa, d("1440"));
    EXPECT_EQ(a.totalRestos, d("80"));
    EXPECT_EQ(a.totalRemuneracao, d("1520"));
    EXPECT_EQ(a.limite, d("970.75"));
    EXPECT_EQ(a.percentual, d("7.83"));

    // May: the FUNDEB deduction alone is a loss, added to the revenue.
    m.DefinePeriodo(QString(), QStringLiteral("01/05/2024"), QStringLiteral("31/05/2024"));
    a = m.CalculaAnexo5(p, 12000);
    EXPECT_EQ(a.perdaFUNDEB, d("1000"));
    EXPECT_EQ(a.totalRec, d("4000"));
    EXPECT_EQ(a.receitaTotal, d("5000"));

    m.DefinePeriodo(QString(), QString(), QString());
    const report::PageDocument doc = m.RelatorioAnexo5(p, 12000).generate();
    EXPECT_EQ(impresso(doc, "titulo"), QStringLiteral("ANEXO V - LIMITE DE REMUNERAÇÃO DOS VEREADORES"));
    EXPECT_EQ(impresso(doc, "percentual"), "7,83%");
    const QStringList textos = doc.allTexts();
    EXPECT_TRUE(textos.contains("13º SUBSÍDIO"));
    EXPECT_TRUE(textos.contains("RECEITAS CORRENTES E DE CAPITAL"));
    EXPECT_TRUE(textos.filter("30% sobre (A)").size() == 1);
    // The check's column captions as the statement gives them, whole.
    for (const char* legenda : {"Subsídio Dep. Estadual RS (A)", "Subsídio Máximo Vereador (B)\n30% sobre (A)",
                                "Subsídio Fixado - Vereador / 13º\nsubsídio (C)",
                                "Excesso ao Subsídio Máximo (D)\n[C > B]"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(legenda))) << legenda;
    // The closing check prints on one page with its title.
    int titulo = -1;
    int percentual = -1;
    for (int pg = 0; pg < doc.pageCount(); ++pg) {
        if (doc.texts(pg).contains(QStringLiteral("VERIFICAÇÃO DO LIMITE LEGAL CONFORME DISPOSTO NO INCISO VII DO ARTIGO 29 DA CF")))
            titulo = pg;
        for (const report::PageItem& item : doc.pages[pg].items)
            if (item.name == QStringLiteral("percentual"))
                percentual = pg;
    }
    EXPECT_GE(titulo, 0);
    EXPECT_EQ(titulo, percentual);
}

TEST(FormatoValor, Percentual)
{
    EXPECT_EQ(FormataPercentual(d("1234.5")), "1.234,50%");
    EXPECT_EQ(FormataPercentual(d("-0.754")), "-0,75%");
    EXPECT_EQ(FormataPercentual(d("0")), "0,00%");
}

} // namespace
