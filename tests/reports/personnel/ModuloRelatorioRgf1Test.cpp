/*
 * Tests the printed personnel expenditure annex at two levels. The fixture tests run
 * TDM_RGF_ANEXO1 against a seeded database: the annex is calculated and stored first, then printed
 * into a viewer that keeps the pages, so both the stored rows and the printed texts can be
 * checked. The plain tests fill DadosModuloRgf1 by hand and render it through
 * montaRelatorioModuloRgf1, with no database involved. The database is shared by the whole suite,
 * so a test that plants a trajectory row or a trigger has to remove it before its first check that
 * can end the test early.
 */
#include <gtest/gtest.h>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/report/ReportViewer.h"
#include "reports/personnel/FixturePessoal.h"
#include "reports/personnel/ModuloRelatorioRgf1.h"
#include "support/RecordingMessageDialogs.h"
#include "support/TestImages.h"

using namespace volda;
using namespace volda::reports::pessoal;

namespace {

// Keeps a copy of each document it is asked to show, so docs.size() tells how many prints got as
// far as the viewer and the texts can be read after the print has returned.
class GuardaPaginas : public report::ReportViewer {
public:
    void show(const report::PageDocument& d, const report::ReportSettings&) override { docs.push_back(d); }
    std::vector<report::PageDocument> docs;
};

// The personnel fixture with a current net revenue of 100,000.00 in
// December and a signature set of two signers for the consolidated scope.
class ModuloRgf1Test : public volda::test::PessoalTest {
protected:
    // Being static, this function hides the one of the base class and GoogleTest runs only this
    // one. The base set-up therefore has to be called by hand, and before the inserts below.
    static void SetUpTestSuite()
    {
        PessoalTest::SetUpTestSuite();
        // The revenue chain hangs together by its keys: RECDIS 901 points to the RECTAB row by
        // CODRE, and the RECEIT posting points to RECDIS by FICHA. Its date, 10 December 2024,
        // falls inside the January to December window the tests ask for. Only ASSINA1 and ASSINA2
        // are 'S', which is what the signature checks rely on.
        for (const char* s : {
                 "INSERT INTO PARAMSTN (DIG_EX_ANT, IMPORTADO, SEMESTRAL, PIB) VALUES ('N', 'N', 'N', 'N')",
                 "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('1112.50.0.1.00.00.00.00', 'IPTU', 'A')",
                 "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, TOTOR) VALUES (901, 1, '1112.50.0.1.00.00.00.00', 'N', 100000)",
                 "INSERT INTO RECEIT (FICHA, DTLAN, DTREC, VAREC) VALUES (901, '2024-12-10', '2024-12-10', 100000)",
                 "INSERT INTO PARAMRELATORIO (ID, NOME1, CARGO1, CPF1, ASSINA1, NOME2, CARGO2, CPF2, ASSINA2, ASSINA3, ASSINA4) "
                 "VALUES (0, 'ANA PREFEITA', 'PREFEITA', '111.111.111-11', 'S', 'RUI CONTADOR', 'CONTADOR', "
                 "'222.222.222-22', 'S', 'N', 'N')",
             })
            db().exec(QString::fromUtf8(s));
    }

    // The error callback captures the fixture and appends to erros, so a module built from these
    // dependencies must not outlive the test. Each test keeps its module as a local variable.
    DependenciasRgf1 deps()
    {
        return DependenciasRgf1{
            reports::anexo::DependenciasAnexo{db().connection(), [] { return nullptr; }, dialogos,
                                             [this](const QString& t) { erros << t; }, 1},
            [](const QString&) { return false; }};
    }

    // The flag picks the form of the limit section: false prints one value per row, true prints it
    // month by month with the extra row "% DA DESPESA SOBRE A RCL".
    static OpcoesRgf1 opcoes(bool detalhada)
    {
        OpcoesRgf1 o;
        o.mes = QStringLiteral("12");
        o.tipoEntidade = QStringLiteral("C");
        o.rclDetalhada = detalhada;
        return o;
    }

    // Counts in a transaction of its own, so it sees committed rows only. The table name is pasted
    // into the SQL because an identifier cannot be bound as a parameter; callers pass literals.
    // The result -1 means no row came back, which stays distinct from the 0 of an empty table.
    static int conta(const char* tabela)
    {
        db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(tabela)));
        st.open();
        return st.next() ? int(st.int64(0)) : -1;
    }

    // Filled through the dependencies from deps(): dialogos records messages meant for the user,
    // erros the texts of the error callback, which the assertions print when a calculation fails.
    volda::test::RecordingMessageDialogs dialogos;
    QStringList erros;
};

} // namespace

TEST_F(ModuloRgf1Test, ConsolidatedDecemberPrintsEveryStoredSection)
{
    // Calling with false calculates and stores without printing, and the print is asked for
    // separately. That gap is what lets the test read the stored rows and plant a trajectory row
    // before the report is made.
    TDM_RGF_ANEXO1 m(deps(), opcoes(false));
    ASSERT_TRUE(m.CALCULA_ANEXO_RGF1(false)) << erros.join(u'|').toStdString();
    {
        // The revenue row has no percentage (stored empty, not 0); the
        // expense row has one.
        db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
        // ORDER BY fixes which row each next() yields: first 17, the revenue, then 21, the
        // expenditure. Column indexes start at 0, so PERC1 is column 1. The enclosing block ends
        // this read transaction before the insert that follows.
        db::Statement st(tr, QStringLiteral("SELECT CODIGO, PERC1 FROM ANEXO_RGF_01 WHERE TIPO_RELATORIO = 'RCL' "
                                            "AND MES = '12' AND TIPO_ENTIDADE = 'C' AND CODIGO IN (17, 21) ORDER BY CODIGO"));
        st.open();
        ASSERT_TRUE(st.next());
        EXPECT_TRUE(st.isNull(1));
        ASSERT_TRUE(st.next());
        EXPECT_FALSE(st.isNull(1));
    }
    // An excess of the first period whose deadline ends in December.
    db().exec(QStringLiteral("INSERT INTO ANEXO_RGF_01_TRAJETORIA (QUAD, ANO, ENTIDADE, PRAZO, DTP_E, DTP_M, DTP_2, "
                             "LAYOUT_STN, SEMESTRAL) VALUES (1, 2024, 'C', '22024/32024', '63.00%', '60.00%', '61.50%', "
                             "'S', 'N')"));
    GuardaPaginas v;
    m.IMPRIMIR(v);
    // Runs before the assertions because a failed ASSERT leaves the test at once, and rows left
    // behind would reach the later tests through the shared database. Without a WHERE it clears
    // whatever the table holds, not just the row planted above.
    db().exec(QStringLiteral("DELETE FROM ANEXO_RGF_01_TRAJETORIA"));
    ASSERT_TRUE(erros.isEmpty()) << erros.join(u'|').toStdString();
    ASSERT_EQ(v.docs.size(), 1u);
    // QStringList::contains compares whole entries, so "CONTADOR" must be printed as a text of its
    // own and is not satisfied by "RUI CONTADOR". The joined text serves only the failure message.
    const QStringList t = v.docs[0].allTexts();
    const QString tudo = t.join(u'\n');
    // The trajectory figures follow from the planted row: 63.00 less 60.00 gives the excess of
    // 3.00, 63.00 less the reduction of 1.00 gives 62.00, and 61.50 less 60.00 gives 1.50.
    for (const char* esperado : {"MUNICÍPIO DE TESTE", "DEMONSTRATIVO CONSOLIDADO DA DESPESA COM PESSOAL",
                                 "RELATÓRIO DE GESTÃO FISCAL", "JAN/2024 A DEZ/2024", "R$ 1", "DESPESA COM PESSOAL",
                                 "DESPESAS EXECUTADAS (últimos 12 meses)", "JAN/2024", "DEZ/2024", "LIQUIDADAS",
                                 "PROCESSADOS", "APURAÇÃO DO CUMPRIMENTO DO LIMITE LEGAL", "% SOBRE RCL",
                                 "Dessa forma, para maior transparência, as despesas executadas estão segregadas em:",
                                 "ANA PREFEITA", "RUI CONTADOR",
                                 // Three periods of the trajectory: c = 3 %, d = 1 %, e = 62 %, g = 1.5 %.
                                 "Redutor Residual", "( i )", "63,00%", "3,00%", "1,00%", "62,00%", "61,50%", "1,50%",
                                 "PARÂMETROS PARA REDUÇÃO DO EXCEDENTE DE DTP (art. 15 da LC 178/2021)", "CONTADOR", "Conforme MDF 14ª Edição, de 12/03/2024"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << tudo.toStdString();
    // The one-value form: no month columns in the limit section.
    EXPECT_FALSE(t.contains(QStringLiteral("% DA DESPESA SOBRE A RCL")));
    // Two active signers select signature region 2, so its name field exists and that of region 4
    // does not. The choice itself is tested case by case in BySignersFlags.
    EXPECT_TRUE(v.docs[0].findNamed(QStringLiteral("assinatura2.NOME1")));
    EXPECT_FALSE(v.docs[0].findNamed(QStringLiteral("assinatura4.NOME1")));
}

TEST_F(ModuloRgf1Test, DetailedLimitsAndPrintingTwiceKeepOneCopyOfTheStoredRows)
{
    TDM_RGF_ANEXO1 m(deps(), opcoes(true));
    ASSERT_TRUE(m.CALCULA_ANEXO_RGF1(false)) << erros.join(u'|').toStdString();
    GuardaPaginas v;
    m.IMPRIMIR(v);
    // The reference counts are taken after the first print rather than after the calculation,
    // since printing may store rows too. The second print must then leave the three counts as they
    // are.
    const int rreo = conta("ANEXO_RREO_03");
    const int rgf = conta("ANEXO_RGF_01");
    const int trajetoria = conta("ANEXO_RGF_01_TRAJETORIA");
    // Without this check the later equality would also hold for a table that was never filled, 0
    // against 0.
    EXPECT_GT(rreo, 0);
    m.IMPRIMIR(v);
    EXPECT_EQ(conta("ANEXO_RREO_03"), rreo);
    EXPECT_EQ(conta("ANEXO_RGF_01"), rgf);
    EXPECT_EQ(conta("ANEXO_RGF_01_TRAJETORIA"), trajetoria);
    ASSERT_EQ(v.docs.size(), 2u);
    // Looks at the second document, so a reprint has to carry the detailed section as well.
    const QStringList t = v.docs[1].allTexts();
    EXPECT_TRUE(t.contains(QStringLiteral("% DA DESPESA SOBRE A RCL"))) << t.join(u'\n').toStdString();
}

TEST_F(ModuloRgf1Test, OneUnitPrintsWithoutTrajectoryAndSaysWhy)
{
    OpcoesRgf1 o = opcoes(false);
    o.tipoEntidade = QStringLiteral("UG");
    o.entidade = QStringLiteral("1234");
    TDM_RGF_ANEXO1 m(deps(), o);
    GuardaPaginas v;
    const int trajetoria = conta("ANEXO_RGF_01_TRAJETORIA");
    // Here the calculation prints by itself: the first argument is true and the viewer is handed
    // over, so no IMPRIMIR call follows and one document is still expected.
    ASSERT_TRUE(m.CALCULA_ANEXO_RGF1(true, false, v)) << erros.join(u'|').toStdString();
    ASSERT_EQ(v.docs.size(), 1u);
    const QStringList t = v.docs[0].allTexts();
    EXPECT_TRUE(t.contains(QStringLiteral("DEMONSTRATIVO DA DESPESA COM PESSOAL - SECRETARIA DE SAÚDE")))
        << t.join(u'\n').toStdString();
    // Must be an ASSERT, because back() on an empty list is undefined behaviour. The message has
    // to name the scope in quotation marks, as "UG".
    ASSERT_FALSE(dialogos.shown().empty());
    EXPECT_TRUE(dialogos.shown().back().text.contains(QStringLiteral("\"UG\""))) << dialogos.shown().back().text.toStdString();
    EXPECT_EQ(conta("ANEXO_RGF_01_TRAJETORIA"), trajetoria);
}

TEST(RegiaoAssinaturasRgf1, BySignersFlags)
{
    // Index 0 of assina is the first signer. Signers 1 to 2, 1 to 3 and 1 to 4 without a gap give
    // regions 2, 3 and 4; signer 5 alone gives 5, and signers 1 and 6 give 6. A gap (1 and 3) and
    // an empty set both give 4.
    struct Caso {
        std::array<bool, 6> assina;
        int regiao;
    } casos[] = {
        {{true, true, false, false, false, false}, 2}, {{true, true, true, false, false, false}, 3},
        {{true, true, true, true, false, false}, 4},   {{false, false, false, false, true, false}, 5},
        {{true, false, false, false, false, true}, 6}, {{true, false, true, false, false, false}, 4},
        {{false, false, false, false, false, false}, 4},
    };
    for (const Caso& c : casos) {
        reports::anexo::ConjuntoAssinaturas a;
        a.assina = c.assina;
        EXPECT_EQ(regiaoAssinaturasRgf1(a), c.regiao);
    }
}

// The coat of arms sits in the page header: a report long enough for
// several pages shows it on each of them when the parameters ask for it,
// and on none otherwise.
TEST(ModuloRelatorioRgf1, CoatOfArmsOnEveryPageExactlyWhenShown)
{
    const QByteArray png = volda::test::pngBytes(Qt::darkGreen);

    // The last case asks for the image but has no bytes to draw, so the flag alone must not
    // produce a picture.
    struct Caso {
        const char* nome;
        bool mostra;
        QByteArray bytes;
        bool esperado;
    } casos[] = {
        {"mostrado", true, png, true},
        {"oculto", false, png, false},
        {"sem imagem gravada", true, QByteArray(), false},
    };
    for (const Caso& c : casos) {
        DadosModuloRgf1 d;
        for (int k = 1; k <= 12; ++k)
            d.legendas << QStringLiteral("%1/2024").arg(k, 2, 10, QLatin1Char('0'));
        d.mostraBrasao = c.mostra;
        d.brasao = c.bytes;
        // Eighty rows are meant to overflow the first page; the page count assertion below
        // confirms it, since a one-page report would prove nothing about repetition.
        for (int i = 1; i <= 80; ++i) {
            LinhaAnexo l;
            l.codigo = i;
            l.descricao = QStringLiteral("Linha %1").arg(i);
            d.despesas.push_back(l);
        }
        // Declared outside the call so that sources the builder places in it stay alive while
        // generate() runs.
        std::vector<std::shared_ptr<report::TableRowSource>> fontes;
        const report::PageDocument doc = montaRelatorioModuloRgf1(d, fontes)->generate();
        ASSERT_GE(doc.pageCount(), 2) << c.nome;
        for (int p = 0; p < doc.pageCount(); ++p) {
            int imagens = 0;
            for (const report::PageItem& item : doc.pages[p].items) {
                // Pictures are counted by item name, so a page with two copies fails just like a
                // page with none. The bytes are compared too, which shows that the picture is the
                // one supplied.
                if (item.kind == report::ItemKind::Image && item.name == QStringLiteral("logobrasao2")) {
                    ++imagens;
                    EXPECT_EQ(item.image, png) << c.nome;
                }
            }
            EXPECT_EQ(imagens, c.esperado ? 1 : 0) << c.nome << ", página " << p + 1;
        }
    }
}

// The limit section month by month: a row without a percentage prints
// nothing under "% SOBRE RCL", and the percentage row stays on the page of
// the limit rows and their month captions wherever the expense rows end.
TEST(ModuloRelatorioRgf1, LimitSectionKeepsItsPercentageRowAndLeavesNoPercentageBlank)
{
    // A null perc means the row has no percentage at all, which must print as blank and not as
    // "0,00".
    struct Limite {
        int codigo;
        const char* descricao;
        const char* perc;
    };
    const Limite limites[] = {
        {17, "RECEITA CORRENTE LÍQUIDA - RCL (IV)", nullptr},
        {18, "(-) Transferências obrigatórias da União relativas às emendas individuais", nullptr},
        {19, "(-) Transferências obrigatórias da União relativas às emendas de bancada", nullptr},
        {20, "= RECEITA CORRENTE LÍQUIDA AJUSTADA", nullptr},
        {21, "DESPESA TOTAL COM PESSOAL - DTP", "22.37"},
        {22, "LIMITE MÁXIMO", "54"},
        {23, "LIMITE PRUDENCIAL", "51.3"},
        {24, "LIMITE DE ALERTA", "48.6"},
    };
    // One entry per limit row in printed order, blanks included, with a decimal comma and two
    // places: "54" becomes "54,00" and "51.3" becomes "51,30".
    const QStringList percentuais = {"", "", "", "", "22,37", "54,00", "51,30", "48,60"};
    // Going from 10 to 40 expense rows in steps of 2 gives 16 reports, each starting the limit
    // section at another height, so that page ends fall in different places.
    for (int despesas = 10; despesas <= 40; despesas += 2) {
        SCOPED_TRACE(despesas);
        DadosModuloRgf1 d;
        for (int k = 1; k <= 12; ++k)
            d.legendas << QStringLiteral("%1/2024").arg(k, 2, 10, QLatin1Char('0'));
        for (int i = 1; i <= despesas; ++i) {
            LinhaAnexo l;
            l.codigo = i;
            l.descricao = QStringLiteral("Despesa %1").arg(i);
            d.despesas.push_back(l);
        }
        RclDetalhada detalhada;
        for (const Limite& x : limites) {
            LinhaAnexo l;
            l.codigo = x.codigo;
            l.descricao = QString::fromUtf8(x.descricao);
            l.valor = *Decimal::parse(QStringLiteral("1934204.32"));
            l.meses.fill(*Decimal::parse(QStringLiteral("1934204.32")));
            if (x.perc)
                l.perc1 = Decimal::parse(QString::fromLatin1(x.perc));
            detalhada.linhas.push_back(l);
        }
        detalhada.percentual.fill(*Decimal::parse(QStringLiteral("22.37")));
        detalhada.temPercentual = true;
        d.detalhada = detalhada;
        std::vector<std::shared_ptr<report::TableRowSource>> fontes;
        const report::PageDocument doc = montaRelatorioModuloRgf1(d, fontes)->generate();

        // Starts at -1 for "not printed". The assertion on secao matters because the comparison
        // after it would also pass with both still at -1.
        int secao = -1;
        int linhaPercentual = -1;
        QStringList impressos;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const QStringList t = doc.texts(p);
            if (t.contains(QStringLiteral("APURAÇÃO DO CUMPRIMENTO DO LIMITE LEGAL")))
                secao = p;
            if (t.contains(QStringLiteral("% DA DESPESA SOBRE A RCL")))
                linhaPercentual = p;
            // Blank items are collected as empty strings, so a percentage item that is missing
            // shortens the list and fails, while one printed empty does not.
            for (const report::PageItem& item : doc.pages[p].items)
                if (item.name == QStringLiteral("PERC1"))
                    impressos << item.text;
        }
        ASSERT_GE(secao, 0);
        EXPECT_EQ(linhaPercentual, secao);
        EXPECT_EQ(impressos, percentuais);
    }
}

// A trajectory the database refuses to store stops the print: no report
// of the stale excess, the reason in Portuguese, false to the caller.
TEST_F(ModuloRgf1Test, ATrajectoryThatCannotBeStoredStopsThePrint)
{
    TDM_RGF_ANEXO1 m(deps(), opcoes(false));
    // The calculation runs before the trigger exists, so the refusal can only hit the print.
    ASSERT_TRUE(m.CALCULA_ANEXO_RGF1(false)) << erros.join(u'|').toStdString();
    db().exec(QStringLiteral("INSERT INTO ANEXO_RGF_01_TRAJETORIA (QUAD, ANO, ENTIDADE, PRAZO, DTP_E, DTP_M, DTP_2, "
                             "LAYOUT_STN, SEMESTRAL) VALUES (1, 2024, 'C', '22024/32024', '63.00%', '60.00%', '61.50%', "
                             "'S', 'N')"));
    db().exec(QStringLiteral("CREATE EXCEPTION E_TRAJ_MODULO 'recusada'"));
    // Covers insert, update and delete, so whichever statement the module starts with is refused.
    // The exception has to exist before the trigger that names it.
    db().exec(QStringLiteral("CREATE TRIGGER T_TRAJ_MODULO FOR ANEXO_RGF_01_TRAJETORIA BEFORE INSERT OR UPDATE OR DELETE "
                             "AS BEGIN EXCEPTION E_TRAJ_MODULO; END"));
    // Drops messages left by the calculation, so that the last text checked below belongs to the
    // print.
    dialogos.clear();
    GuardaPaginas v;
    // The result is kept and checked only after the clean-up. The order there matters: the trigger
    // goes first, because it depends on the exception and would also refuse the DELETE.
    const bool impresso = m.IMPRIMIR(v);
    db().exec(QStringLiteral("DROP TRIGGER T_TRAJ_MODULO"));
    db().exec(QStringLiteral("DROP EXCEPTION E_TRAJ_MODULO"));
    db().exec(QStringLiteral("DELETE FROM ANEXO_RGF_01_TRAJETORIA"));
    EXPECT_FALSE(impresso);
    EXPECT_TRUE(v.docs.empty());
    ASSERT_FALSE(dialogos.texts().isEmpty()) << erros.join(u'|').toStdString();
    // Only the opening sentence is compared; what follows it in the message is left open.
    EXPECT_TRUE(dialogos.texts().back().startsWith(
        QStringLiteral("Não foi possível gravar a trajetória de retorno ao limite da despesa com pessoal. ")))
        << dialogos.texts().back().toStdString();
}
