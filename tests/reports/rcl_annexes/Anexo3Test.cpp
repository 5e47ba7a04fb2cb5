#include <gtest/gtest.h>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/PdfFileViewer.h"
#include "reports/annex/ComumAnexos.h"
#include "reports/annex/FalhaRelatorio.h"
#include "reports/rcl_annexes/ExecutaDemonstrativoRcl.h"
#include "reports/rcl_annexes/RelatorioAnexo3.h"
#include "reports/rcl_annexes/TDM_RREO_ANEXO3.h"
#include "reports/rcl_annexes/forms/TFrmRREO_RCL_Anexo3.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include "platform/db/DataPacket.h"
#include "platform/db/MemTable.h"
#include "reports/rcl_annexes/XmlForFiles.h"
#include <QPushButton>
#include "support/FixtureDatabase.h"
#include "support/RecordingMessageDialogs.h"

using namespace volda;
using namespace volda::reports::rcl;

namespace {

Decimal d(const char* t)
{
    return *Decimal::parse(QString::fromLatin1(t));
}

// This year (2024) and last year (2023): IPTU with a deduction, FPM with
// its FUNDEB deduction, the pension fund's contributions, an extra-budget
// account that must not count.
void contas(test::FixtureDatabase& db, int ano)
{
    db.exec(QStringLiteral("INSERT INTO CADCLI (EMPRESA, MEXER, EST, CLNT1, ENDERE, CGC) VALUES "
                           "(1, '%1', 'SP', 'MUNICIPIO DE TESTE', 'RUA A, 1', '00.000.000/0001-00')").arg(ano));
    db.exec(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 1)"));
    db.exec(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'RPPS', 8)"));
    const char* fichas[][4] = {
        {"1", "1", "1112.50.0.1.00.00.00.00", "1200.00"}, {"2", "1", "1711.51.1.1.00.00.00.00", "6000.00"},
        {"3", "1", "9112.50.0.1.00.00.00.00", "0"},       {"4", "1", "9517.51.1.1.00.00.00.00", "0"},
        {"5", "2", "1215.01.1.1.00.00.00.00", "400.00"},  {"6", "1", "9999.99.0.0.00.00.00.00", "0"},
    };
    for (const auto& f : fichas) {
        db.exec(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, TOTOR) VALUES (%1, %2, '%3', '%4', %5)")
                    .arg(f[0], f[1], f[2], QString::fromLatin1(f[0]) == QStringLiteral("6") ? "S" : "N", f[3]));
        db.exec(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('%1', 'CONTA %1', 'A')").arg(f[2]));
    }
}

void lanca(test::FixtureDatabase& db, int ficha, const char* data, const char* valor, int deduz = 0)
{
    db.exec(QStringLiteral("INSERT INTO RECEIT (FICHA, DTLAN, DTREC, VAREC, FICHADEDUZ) VALUES (%1, '%2', '%2', %3, %4)")
                .arg(ficha)
                .arg(QString::fromLatin1(data), QString::fromLatin1(valor))
                .arg(deduz ? QString::number(deduz) : QStringLiteral("NULL")));
}

class Anexo3Test : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_atual = new test::FixtureDatabase();
        test::FixtureDatabase::Options o;
        o.year = 2023;
        s_anterior = new test::FixtureDatabase(o);
        contas(*s_atual, 2024);
        contas(*s_anterior, 2023);
        auto& a = *s_atual;
        lanca(a, 1, "2024-01-10", "100.00");
        lanca(a, 1, "2024-03-10", "50.00");
        lanca(a, 3, "2024-03-11", "-5.00", 1);
        lanca(a, 1, "2024-05-10", "10.10");
        lanca(a, 1, "2024-06-10", "77.00"); // after the reference month
        lanca(a, 2, "2024-02-10", "1000.00");
        lanca(a, 4, "2024-02-10", "-200.00", 2);
        lanca(a, 2, "2024-05-10", "1000.00");
        lanca(a, 4, "2024-05-10", "-200.00", 2);
        lanca(a, 5, "2024-04-10", "30.00");
        lanca(a, 6, "2024-01-10", "999.00");
        a.exec(QStringLiteral("INSERT INTO RECALP (FICHA, DTLAN, VALOR) VALUES (1, '2024-04-01', 300.00)"));
        a.exec(QStringLiteral("INSERT INTO RECALP (FICHA, DTLAN, VALOR) VALUES (1, '2024-06-01', 50.00)"));
        a.exec(QStringLiteral("INSERT INTO RECORC_DEDUCOES (FICHA, CODRE, CODRE_REF, VALOR) VALUES "
                              "(1, '1112.50.0.1.00.00.00.00', '9112.50.0.1.00.00.00.00', -100.00)"));
        a.exec(QStringLiteral("INSERT INTO RECORC_DEDUCOES (FICHA, CODRE, CODRE_REF, VALOR) VALUES "
                              "(2, '1711.51.1.1.00.00.00.00', '9517.51.1.1.00.00.00.00', -1200.00)"));
        auto& p = *s_anterior;
        lanca(p, 1, "2023-04-10", "999.00"); // before the window
        lanca(p, 1, "2023-06-10", "7.00");
        lanca(p, 1, "2023-12-10", "20.00");
        lanca(p, 2, "2023-07-10", "500.00");
        lanca(p, 4, "2023-07-10", "-100.00", 2);
        lanca(p, 2, "2023-11-10", "500.00");
    }
    static void TearDownTestSuite()
    {
        delete s_atual;
        delete s_anterior;
    }
    void SetUp() override
    {
        s_atual->exec(QStringLiteral("DELETE FROM ANEXO_RREO_03"));
        s_atual->exec(QStringLiteral("UPDATE CADCLI SET MEXER = '2024'"));
        erros.clear();
    }

    DependenciasAnexo3 deps(bool comAnterior = true)
    {
        return DependenciasAnexo3{
            s_atual->connection(),
            [comAnterior]() -> db::Connection* { return comAnterior ? &s_anterior->connection() : nullptr; },
            dialogos,
            [this](const QString& t) { erros << t; },
            1,
        };
    }

    static OpcoesAnexo3 mes(const char* m)
    {
        OpcoesAnexo3 o;
        o.mes = QString::fromLatin1(m);
        return o;
    }

    static int linhasGravadas(const char* where = "1 = 1")
    {
        db::Transaction tr(s_atual->connection());
        db::Statement st(tr, QStringLiteral("SELECT COUNT(*) FROM ANEXO_RREO_03 WHERE ") + QString::fromLatin1(where));
        st.open();
        st.next();
        return int(st.int64(0));
    }

    static Decimal gravado(int codigo, const char* coluna)
    {
        db::Transaction tr(s_atual->connection());
        db::Statement st(tr, QStringLiteral("SELECT %1 FROM ANEXO_RREO_03 WHERE CODIGO = :C AND ANO = '2024'")
                                 .arg(QString::fromLatin1(coluna)));
        st.bind(QStringLiteral("C"), codigo);
        st.open();
        return st.next() ? st.decimal(0) : Decimal::fromInt(-999999);
    }

    static test::FixtureDatabase* s_atual;
    static test::FixtureDatabase* s_anterior;
    test::RecordingMessageDialogs dialogos;
    QStringList erros;
};

test::FixtureDatabase* Anexo3Test::s_atual = nullptr;
test::FixtureDatabase* Anexo3Test::s_anterior = nullptr;

} // namespace

TEST_F(Anexo3Test, TwelveMonthsAcrossBothDatabasesMatchTheFiguresWorkedByHand)
{
    TDM_RREO_ANEXO3 m(deps(), mes("05"));
    ASSERT_TRUE(m.CALCULA_ANEXO3(false, QString(), true)) << erros.join('\n').toStdString();
    const LinhasAnexo& l = m.cdsGeral();

    // IPTU: Jan 100, Mar 50 - 5, May 10.10; last year Jun 7 and Dec 20.
    const LinhaAnexo* iptu = l.linha(3);
    const std::array<const char*, 12> esperado = {"7", "0", "0", "0", "0", "0", "20", "100", "0", "45", "0", "10.10"};
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(iptu->meses[k], d(esperado[k])) << "MES" << k + 1;
    EXPECT_EQ(iptu->total, d("182.10"));
    EXPECT_EQ(iptu->dotAtual, d("1400.00")); // 1200 + 300 altered by May - 100 deducted
    EXPECT_EQ(l.linha(16)->total, d("3000.00"));
    // The FUNDEB deduction is stored with the opposite sign.
    EXPECT_EQ(l.linha(28)->total, d("500.00"));
    EXPECT_EQ(l.linha(28)->meses[11], d("200.00"));
    EXPECT_EQ(l.linha(28)->meses[1], d("100.00"));
    // Forecasts: the FUNDEB deduction's is the deductions' forecast of its
    // accounts (stored positive, as its months), the FPM's is not cut by it.
    EXPECT_EQ(l.linha(28)->dotAtual, d("1200.00"));
    EXPECT_EQ(l.linha(16)->dotAtual, d("6000.00"));
    EXPECT_EQ(l.linha(25)->dotAtual, d("1600.00"));  // 400 contributions + 1200
    EXPECT_EQ(l.linha(29)->dotAtual, l.linha(1)->dotAtual - d("1600.00"));
    EXPECT_EQ(l.linha(26)->total, d("30.00"));
    EXPECT_EQ(l.linha(8)->total, d("30.00"));
    // Sums: I = 182.10 + 30 + 3000; II = 30 + 500; III = I - II.
    EXPECT_EQ(l.linha(1)->total, d("3212.10"));
    EXPECT_EQ(l.linha(25)->total, d("530.00"));
    EXPECT_EQ(l.linha(29)->total, d("2682.10"));
    EXPECT_EQ(l.linha(29)->meses[11], d("810.10"));
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(l.linha(29)->meses[k], l.linha(1)->meses[k] - l.linha(25)->meses[k]);
        EXPECT_EQ(l.linha(33)->meses[k],
                  l.linha(31)->meses[k] - l.linha(32)->meses[k] - l.linha(35)->meses[k] - l.linha(36)->meses[k]);
    }
    EXPECT_EQ(l.linha(0)->meses[0], Decimal::fromInt(62023));
    EXPECT_EQ(l.linhas().size(), 36u);
    EXPECT_EQ(linhasGravadas(), 0); // asked not to save
}

TEST_F(Anexo3Test, DecemberNeedsNoPreviousExerciseAndThousandsAreRoundedPerMonth)
{
    OpcoesAnexo3 o = mes("12");
    o.divisor = 1000;
    TDM_RREO_ANEXO3 m(deps(false), o);
    ASSERT_TRUE(m.CALCULA_ANEXO3(false, QString(), true));
    const LinhaAnexo* iptu = m.cdsGeral().linha(3);
    EXPECT_EQ(iptu->meses[5], d("0.08")); // June's 77.00
    EXPECT_EQ(iptu->meses[0], d("0.10"));
    EXPECT_EQ(iptu->total, d("0.24")); // sum of rounded months, not rounded sum (0.2321)
    EXPECT_TRUE(dialogos.shown().empty());
}

TEST_F(Anexo3Test, WithoutLastYearsDatabaseTheTypedRowsServeOrTheRunIsRefused)
{
    {
        TDM_RREO_ANEXO3 m(deps(false), mes("05"));
        EXPECT_FALSE(m.CALCULA_ANEXO3(false, QString(), false));
        ASSERT_EQ(dialogos.shown().size(), 1u);
        EXPECT_EQ(dialogos.shown()[0].text,
                  QStringLiteral("A base de 2023, bem como os valores digitados não foram encontrados.\rPor favor, digite "
                                 "os valores do ano anterior DO ANEXO III na aba Digitação -> Digitação para "
                                 "Preenchimento de Dados do Exercício Anterior."));
        EXPECT_EQ(linhasGravadas(), 0);
    }
    {
        // Without a window the refusal is FUNDEB's sentence, naming the
        // database where it was looked for, passed up to the command line
        // unshown, never a screen tab.
        DependenciasAnexo3 semJanela = deps(false);
        semJanela.semJanela = true;
        semJanela.localExercicio = [](int ano) { return QStringLiteral("/dados/KOLV%1.FDB").arg(ano); };
        dialogos.clear();
        TDM_RREO_ANEXO3 m(semJanela, mes("05"));
        try {
            m.CALCULA_ANEXO3(false, QString(), false);
            ADD_FAILURE() << "calculado sem a base de 2023";
        } catch (const reports::anexo::RecusaSemJanela& e) {
            EXPECT_EQ(e.mensagem(),
                      reports::anexo::SemMesesAnoAnterior(2023, QStringLiteral("/dados/KOLV2023.FDB"),
                                                 QStringLiteral("o Demonstrativo da Receita Corrente Líquida")));
            EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral(
                "Não foi encontrada a Base de Dados do exercício de 2023 (/dados/KOLV2023.FDB): sem ela o "
                "Demonstrativo da Receita Corrente Líquida")));
        }
        EXPECT_TRUE(dialogos.shown().empty());
        EXPECT_EQ(linhasGravadas(), 0);
    }
    // Last December's window typed in for rows 3 and 28 (28 already signed).
    s_atual->exec(QStringLiteral(
        "INSERT INTO ANEXO_RREO_03 (CODIGO, MES, ANO, LAYOUT_STN, TIPO_RELATORIO, FILTRO, MES1, MES2, MES3, MES4, MES5, "
        "MES6, MES7, MES8, MES9, MES10, MES11, MES12) VALUES (3, '12', '2023', 'S', 'RECEITA', 'SQL', 1, 2, 3, 4, 5, 6, "
        "7, 8, 9, 10, 11, 12)"));
    s_atual->exec(QStringLiteral(
        "INSERT INTO ANEXO_RREO_03 (CODIGO, MES, ANO, LAYOUT_STN, TIPO_RELATORIO, FILTRO, MES12) VALUES "
        "(28, '12', '2023', 'S', 'RECEITA', 'SQL', 100)"));
    dialogos.clear();
    TDM_RREO_ANEXO3 m(deps(false), mes("05"));
    ASSERT_TRUE(m.CALCULA_ANEXO3(false, QString(), false));
    EXPECT_TRUE(dialogos.shown().empty());
    EXPECT_EQ(m.cdsGeral().linha(3)->meses[6], d("12"));
    EXPECT_EQ(m.cdsGeral().linha(3)->meses[0], d("6"));
    EXPECT_EQ(m.cdsGeral().linha(3)->total, d("218.10")); // 155.10 this year + 12..6
    EXPECT_EQ(m.cdsGeral().linha(28)->meses[6], d("100")); // not negated again
    EXPECT_EQ(gravado(29, "TOTAL"), m.cdsGeral().linha(29)->total);
}

TEST_F(Anexo3Test, StoringReplacesTheMonthInOneTransaction)
{
    s_atual->exec(QStringLiteral("INSERT INTO ANEXO_RREO_03 (CODIGO, MES, ANO, LAYOUT_STN, TIPO_RELATORIO, TOTAL) "
                                 "VALUES (1, '05', '2024', 'S', 'TRANSF', 5)"));
    for (int vez = 0; vez < 2; ++vez) {
        TDM_RREO_ANEXO3 m(deps(), mes("05"));
        ASSERT_TRUE(m.CALCULA_ANEXO3(false, QString(), false));
    }
    EXPECT_EQ(linhasGravadas("TIPO_RELATORIO = 'RECEITA'"), 36);
    EXPECT_EQ(linhasGravadas("TIPO_RELATORIO = 'TRANSF'"), 1);
    EXPECT_EQ(gravado(29, "TOTAL"), d("2682.10"));

    // A failure while inserting keeps the month as it was stored.
    s_atual->exec(QStringLiteral("CREATE EXCEPTION E_RCL_TESTE 'falha de teste'"));
    s_atual->exec(QStringLiteral("CREATE TRIGGER T_RCL_TESTE FOR ANEXO_RREO_03 BEFORE INSERT AS BEGIN "
                                 "IF (NEW.CODIGO = 33) THEN EXCEPTION E_RCL_TESTE; END"));
    lanca(*s_atual, 1, "2024-05-20", "1000.00");
    {
        TDM_RREO_ANEXO3 m(deps(), mes("05"));
        EXPECT_FALSE(m.CALCULA_ANEXO3(false, QString(), false));
        EXPECT_EQ(m.cdsGeral().linha(29)->total, d("3682.10"));
    }
    // Said in Portuguese, as an error; the engine's text stays out of it.
    ASSERT_EQ(dialogos.texts().size(), 1);
    EXPECT_TRUE(dialogos.texts()[0].startsWith(QStringLiteral("Não foi possível gravar o Anexo 3 (RCL) do mês 05. ")));
    EXPECT_FALSE(dialogos.texts()[0].contains(QStringLiteral("exception")));
    EXPECT_TRUE(erros.isEmpty());
    // The statement is not printed over a month left unstored.
    {
        QTemporaryDir pasta;
        report::PdfFileViewer pdf(pasta.filePath(QStringLiteral("rcl.pdf")));
        EXPECT_FALSE(ExecutaDemonstrativoRcl(deps(), QStringLiteral("05"), pdf));
        EXPECT_EQ(pdf.pages(), 0);
    }
    s_atual->exec(QStringLiteral("DROP TRIGGER T_RCL_TESTE"));
    s_atual->exec(QStringLiteral("DROP EXCEPTION E_RCL_TESTE"));
    s_atual->exec(QStringLiteral("DELETE FROM RECEIT WHERE DTLAN = '2024-05-20'"));
    EXPECT_EQ(linhasGravadas("TIPO_RELATORIO = 'RECEITA'"), 36);
    EXPECT_EQ(gravado(29, "TOTAL"), d("2682.10"));
}

TEST_F(Anexo3Test, RefusedRunsDeleteNothing)
{
    {
        TDM_RREO_ANEXO3 m(deps(), mes("05"));
        ASSERT_TRUE(m.CALCULA_ANEXO3(false, QString(), false));
    }
    struct Caso {
        const char* ano;
        const char* mes;
        const char* mensagem;
    } casos[] = {{"2018", "05", "exercício 2018"}, {"2024", "", "mês de referência"},
                 {"2024", "13", "mês de referência"}};
    for (const Caso& c : casos) {
        s_atual->exec(QStringLiteral("UPDATE CADCLI SET MEXER = '%1'").arg(QString::fromLatin1(c.ano)));
        dialogos.clear();
        TDM_RREO_ANEXO3 m(deps(), mes(c.mes));
        EXPECT_FALSE(m.CALCULA_ANEXO3(false, QString(), false)) << c.ano << c.mes;
        ASSERT_EQ(dialogos.shown().size(), 1u);
        EXPECT_TRUE(dialogos.shown()[0].text.contains(QString::fromUtf8(c.mensagem))) << dialogos.shown()[0].text.toStdString();
        EXPECT_EQ(linhasGravadas(), 36);
    }
}

TEST_F(Anexo3Test, LaterExercisesUseThe2024LayoutAndEarlierOnesTheirOwn)
{
    const struct {
        const char* ano;
        size_t linhas;
        bool tem35;
        bool tem20;
    } casos[] = {{"2027", 36, true, false}, {"2026", 36, true, false}, {"2023", 35, false, true},
                 {"2021", 34, false, true},  {"2019", 30, false, true}};
    for (const auto& c : casos) {
        s_atual->exec(QStringLiteral("UPDATE CADCLI SET MEXER = '%1'").arg(QString::fromLatin1(c.ano)));
        TDM_RREO_ANEXO3 m(deps(), mes("12"));
        ASSERT_TRUE(m.CALCULA_ANEXO3(false, QString(), true)) << c.ano << erros.join('\n').toStdString();
        EXPECT_EQ(m.cdsGeral().linhas().size(), c.linhas) << c.ano;
        EXPECT_EQ(m.cdsGeral().linha(35) != nullptr, c.tem35) << c.ano;
        EXPECT_EQ(m.cdsGeral().linha(20) != nullptr, c.tem20) << c.ano;
        EXPECT_EQ(m.cdsGeral().linha(29)->total,
                  m.cdsGeral().linha(1)->total - m.cdsGeral().linha(25)->total) << c.ano;
    }
}

TEST_F(Anexo3Test, StatementPageDocument)
{
    TDM_RREO_ANEXO3 m(deps(), mes("05"));
    ASSERT_TRUE(m.CALCULA_ANEXO3(false, QString(), true));
    DemonstrativoRcl demonstrativo(m.cdsGeral().linhas(), lerCabecalhoEntidade(s_atual->connection()),
                                   periodoDemonstrativo(5));
    const report::PageDocument doc = demonstrativo.relatorio().generate();
    const QStringList textos = doc.allTexts();
    EXPECT_TRUE(textos.contains(QStringLiteral("MODELO 1 - DEMONSTRATIVO DA RECEITA CORRENTE LÍQUIDA")));
    EXPECT_TRUE(textos.contains(QStringLiteral("Mês de Referência 05 - Maio")));
    EXPECT_TRUE(textos.contains(QStringLiteral("MUNICIPIO DE TESTE")));
    EXPECT_FALSE(textos.contains(QStringLiteral("MESES")));
    const qsizetype rcl = textos.indexOf(QStringLiteral("RECEITA CORRENTE LÍQUIDA (III) = (I - II) "));
    ASSERT_GE(rcl, 0);
    EXPECT_EQ(textos[rcl + 1], QStringLiteral("2.682,10"));
    // Ascending codes: 34 (a deduction in the layout) after 33.
    EXPECT_LT(textos.indexOf(QStringLiteral("    IPTU ")), rcl);
    EXPECT_GT(textos.indexOf(QStringLiteral("  Rendimentos de Aplicações de Recursos Previdenciários ")),
              textos.indexOf(QStringLiteral("RECEITA CORRENTE LÍQUIDA AJUSTADA PARA CÁLCULO DOS LIMITES DA DESPESA COM "
                                            "PESSOAL (IX) = (V - VI - VII - VIII) ")));
    int negritos = 0;
    for (const report::Page& p : doc.pages) {
        for (const report::PageItem& i : p.items) {
            if (i.name != QStringLiteral("TxDescricao"))
                continue;
            const bool deveSer = i.text == QStringLiteral("RECEITAS CORRENTES (I) ") || i.text == QStringLiteral("    IPTU ");
            EXPECT_EQ(i.font.bold, deveSer) << i.text.toStdString();
            negritos += i.font.bold;
        }
    }
    EXPECT_EQ(negritos, 2);
}

namespace {

class GuardaDocumento : public report::ReportViewer {
public:
    explicit GuardaDocumento(std::vector<report::PageDocument>* docs) : m_docs(docs) {}
    void show(const report::PageDocument& d, const report::ReportSettings&) override { m_docs->push_back(d); }

private:
    std::vector<report::PageDocument>* m_docs;
};

} // namespace

TEST_F(Anexo3Test, ScreenRefusesNoMonthThenPrintsAndStoresTheChosenOne)
{
    std::vector<report::PageDocument> docs;
    TFrmRREO_RCL_Anexo3 tela(deps(), nullptr,
                             [&docs](QWidget*) { return std::make_unique<GuardaDocumento>(&docs); });
    tela.show();
    ASSERT_EQ(tela.combomes()->count(), 12);
    EXPECT_EQ(tela.combomes()->itemText(2), QStringLiteral("03 - Março"));
    EXPECT_EQ(tela.combomes()->currentIndex(), -1);

    tela.BtnImprimir()->click();
    EXPECT_TRUE(docs.empty());
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.shown()[0].text, QStringLiteral("Selecione o mês de referência."));
    EXPECT_EQ(linhasGravadas(), 0);

    tela.combomes()->setCurrentIndex(4);
    tela.BtnImprimir()->click();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_TRUE(docs[0].allTexts().contains(QStringLiteral("Mês de Referência 05 - Maio")));
    EXPECT_EQ(linhasGravadas("MES = '05'"), 36);
    tela.BtnImprimir()->click(); // a second run replaces the month
    EXPECT_EQ(linhasGravadas("MES = '05'"), 36);
}

// An exercise with nothing received nor committed up to the month is told
// so: no statement of zeros, no month stored.
TEST_F(Anexo3Test, ScreenWithNothingUpToTheMonthSaysSoAndStoresNothing)
{
    s_atual->exec(QStringLiteral("UPDATE CADCLI SET MEXER = '2025'"));
    std::vector<report::PageDocument> docs;
    TFrmRREO_RCL_Anexo3 tela(deps(), nullptr,
                             [&docs](QWidget*) { return std::make_unique<GuardaDocumento>(&docs); });
    tela.show();
    tela.combomes()->setCurrentIndex(0);
    tela.BtnImprimir()->click();
    EXPECT_TRUE(docs.empty());
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.shown()[0].text,
              QStringLiteral("Não há receitas arrecadadas nem empenhos de 01/01/2025 a 31/01/2025: nada a imprimir."));
    EXPECT_EQ(linhasGravadas(), 0);
}

TEST_F(Anexo3Test, AnnexReportHasMonthCaptionsSignaturesAndGroups)
{
    s_atual->exec(QStringLiteral("DELETE FROM PARAMRELATORIO"));
    s_atual->exec(QStringLiteral("INSERT INTO PARAMRELATORIO (ID, NOME1, CARGO1, CPF1, ASSINA1, NOME2, ASSINA2, NOME4, "
                                 "ASSINA4) VALUES (0, 'FULANO', 'PREFEITO', '1', 'S', 'OCULTO', 'N', 'QUARTO', 'S')"));
    OpcoesAnexo3 o = mes("09");
    TDM_RREO_ANEXO3 m(deps(), o);
    ASSERT_TRUE(m.CALCULA_ANEXO3(false, QString(), false));
    std::unique_ptr<report::TableRowSource> fonte;
    const auto relatorio = montaRelatorioAnexo3(m, fonte);
    const report::PageDocument doc = relatorio->generate();
    const QStringList t = doc.allTexts();
    EXPECT_TRUE(t.contains(QStringLiteral("OUT/2023 A SET/2024")));
    EXPECT_EQ(doc.findNamed(QStringLiteral("legenda3"))->text, QStringLiteral("DEZ/2023"));
    EXPECT_TRUE(t.contains(QStringLiteral("FULANO")));
    EXPECT_TRUE(t.contains(QStringLiteral("QUARTO")));
    EXPECT_FALSE(t.contains(QStringLiteral("OCULTO")));
    EXPECT_NE(doc.findNamed(QStringLiteral("assinatura4.NOME1")), nullptr);
    EXPECT_EQ(doc.findNamed(QStringLiteral("assinatura6.NOME1")), nullptr);
    EXPECT_FALSE(t.contains(QStringLiteral("MESES")));
    EXPECT_TRUE(t.contains(QStringLiteral("R$ 1")));
    s_atual->exec(QStringLiteral("DELETE FROM PARAMRELATORIO"));
}

TEST_F(Anexo3Test, ParameterFilesAreImportedOnceAndStoredAsDataPackets)
{
    QTemporaryDir pasta;
    const QString antes = QDir::currentPath();
    QDir::setCurrent(pasta.path());
    db::MemTable tabela({db::Column{QStringLiteral("SEQ"), db::FieldType::Integer},
                         db::Column{QStringLiteral("CONTAS"), db::FieldType::Text, 255}});
    tabela.append({1, QStringLiteral("001002;003004")});
    db::DataPacket::save(tabela, QStringLiteral("despsa_pessoal_ro.xml"));

    XmlForFiles xml(s_atual->connection(), [] { return &s_anterior->connection(); });
    db::MemTable lida;
    EXPECT_TRUE(xml.CarregaXML(lida, QStringLiteral("despsa_pessoal_ro.xml")));
    EXPECT_EQ(lida.value(0, QStringLiteral("CONTAS")).toString(), QStringLiteral("001002;003004"));
    EXPECT_FALSE(QFile::exists(QStringLiteral("despsa_pessoal_ro.xml")));
    EXPECT_TRUE(QFile::exists(QStringLiteral("_IMPORTADO_DESPSA_PESSOAL_RO.XML")));

    // Second time: no disk file, the stored row is read.
    db::MemTable denovo;
    EXPECT_TRUE(xml.CarregaXML(denovo, QStringLiteral("despsa_pessoal_ro.xml")));
    EXPECT_EQ(denovo.rowCount(), 1);
    // Saving over it replaces the stored table; last year's database has none.
    tabela.setValue(0, QStringLiteral("CONTAS"), QStringLiteral("999"));
    xml.SalvaXML(tabela, QStringLiteral("DESPSA_PESSOAL_RO.XML"));
    ASSERT_TRUE(xml.CarregaXML(denovo, QStringLiteral("DESPSA_PESSOAL_RO.XML")));
    EXPECT_EQ(denovo.value(0, QStringLiteral("CONTAS")).toString(), QStringLiteral("999"));
    db::MemTable intocada;
    EXPECT_FALSE(xml.CarregaXML(intocada, QStringLiteral("DESPSA_PESSOAL_RO.XML"), true));
    EXPECT_EQ(intocada.columnCount(), 0);

    db::MemTable arquivo;
    xml.CRIA_XML_PI(arquivo);
    EXPECT_TRUE(xml.ImportaXML(QStringLiteral("DESPSA_PESSOAL_PI.XML")));
    ASSERT_TRUE(xml.CarregaXML(denovo, QStringLiteral("DESPSA_PESSOAL_PI.XML")));
    EXPECT_EQ(denovo.value(0, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("Receitas PSF e PACS"));
    QDir::setCurrent(antes);
    s_atual->exec(QStringLiteral("DELETE FROM XMLFORFILES"));
}

TEST_F(Anexo3Test, PostingDetailQueryListsTheMonthsRevenueWithItsDeductions)
{
    EXPECT_TRUE(TDM_RREO_ANEXO3::RETORNA_RCL(QStringLiteral("2018")).isEmpty());
    EXPECT_EQ(TDM_RREO_ANEXO3::RETORNA_RCL(QStringLiteral("2027")), TDM_RREO_ANEXO3::RETORNA_RCL(QStringLiteral("2024")));
    const QString sql = TDM_RREO_ANEXO3::RETORNA_RCL(QStringLiteral("2024"));
    db::Transaction tr(s_atual->connection());
    db::Statement st(tr, sql);
    st.bind(QStringLiteral("MES"), 3);
    st.open();
    QMap<QString, Decimal> porConta;
    while (st.next())
        porConta[st.text(QStringLiteral("CODRE")).trimmed()] += st.decimal(QStringLiteral("REALIZADA"));
    // March: the IPTU receipt, and its deduction under the deduction account.
    EXPECT_EQ(porConta.value(QStringLiteral("1112.50.0.1.00.00.00.00")), d("50.00"));
    EXPECT_EQ(porConta.value(QStringLiteral("9112.50.0.1.00.00.00.00")), d("-5.00"));
    EXPECT_EQ(porConta.size(), 2);
}
