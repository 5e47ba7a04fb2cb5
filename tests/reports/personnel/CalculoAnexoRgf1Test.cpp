#include <gtest/gtest.h>

#include <array>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/report/ReportViewer.h"
#include "reports/annex/ComumAnexos.h"
#include "reports/annex/FalhaRelatorio.h"
#include "reports/personnel/ExecutaAnexoRgf1.h"
#include "reports/personnel/TDM_RGF_ANEXO1.h"
#include "reports/personnel/FixturePessoal.h"
#include "reports/personnel/forms/TFrmRGF01_ENTE.h"
#include "support/FixtureDatabase.h"
#include "support/RecordingMessageDialogs.h"

using namespace volda;
using namespace volda::reports::pessoal;

namespace {

Decimal d(const char* t)
{
    return *Decimal::parse(QString::fromLatin1(t));
}

class GuardaDocumento : public report::ReportViewer {
public:
    explicit GuardaDocumento(std::vector<report::PageDocument>* docs) : m_docs(docs) {}
    void show(const report::PageDocument& d, const report::ReportSettings&) override { m_docs->push_back(d); }

private:
    std::vector<report::PageDocument>* m_docs;
};

class CalculoRgf1Test : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_atual = new test::FixtureDatabase();
        test::SemeiaMunicipioRgf1(*s_atual, 2024, true);
        test::SemeiaPessoalRgf1(*s_atual, 2024);
        test::FixtureDatabase::Options o;
        o.year = 2023;
        s_anterior = new test::FixtureDatabase(o);
        test::SemeiaMunicipioRgf1(*s_anterior, 2023, false);
        test::SemeiaPessoalRgf1(*s_anterior, 2023);
    }
    static void TearDownTestSuite()
    {
        delete s_atual;
        delete s_anterior;
    }
    void SetUp() override
    {
        s_atual->exec(QStringLiteral("DELETE FROM ANEXO_RREO_03"));
        s_atual->exec(QStringLiteral("DELETE FROM ANEXO_RGF_01"));
        s_atual->exec(QStringLiteral("DELETE FROM ANEXO_RGF_01_PARAM_REDU"));
        s_atual->exec(QStringLiteral("DELETE FROM ANEXO_RGF_01_TRAJ_RETORNO"));
    }

    DependenciasRgf1 deps(test::FixtureDatabase& base, db::Connection* anterior = nullptr)
    {
        DependenciasRgf1 d{
            reports::anexo::DependenciasAnexo{base.connection(), [anterior]() { return anterior; }, dialogos,
                                             [this](const QString& t) { erros << t; }, 1},
            [this](const QString& pergunta) {
                perguntas << pergunta;
                return respostaSim;
            }};
        d.banco.registroDetalhes = [this](const QString& t) {
            detalhes << t;
            return kLog;
        };
        return d;
    }

    static OpcoesRgf1 opcoes(const char* mes, const char* escopo = "C", const char* unidade = "")
    {
        OpcoesRgf1 o;
        o.mes = QString::fromLatin1(mes);
        o.tipoEntidade = QString::fromLatin1(escopo);
        o.entidade = QString::fromLatin1(unidade);
        return o;
    }

    static int conta(const QString& sql)
    {
        db::Transaction tr(s_atual->connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, sql);
        st.open();
        return st.next() ? int(st.int64(0)) : -1;
    }

    static inline const QString kLog = QStringLiteral("/srv/volda/VOLDA_DETALHES_ERROS.log");
    test::RecordingMessageDialogs dialogos;
    QStringList erros;
    QStringList detalhes;  // technical texts sent to the log
    QStringList perguntas;
    bool respostaSim = false;
    static inline test::FixtureDatabase* s_atual = nullptr;
    static inline test::FixtureDatabase* s_anterior = nullptr;
};

} // namespace

TEST_F(CalculoRgf1Test, PreparationSetsLimitsAndEntityConditionByScope)
{
    struct Caso {
        const char* escopo;
        const char* unidade;
        const char* max;
        const char* pru;
        const char* alerta;
        QString filtro;
        const char* tipoUg;
    } casos[] = {
        {"C", "", "60", "57", "54", QString(), ""},
        {"E", "", "54", "51.3", "48.6", kFiltroEmpresaExecutivo, ""},
        {"L", "", "6", "5.7", "5.4", kFiltroEmpresaLegislativo, ""},
        {"UG", "2", "6", "5.7", "5.4", kFiltroEmpresaUnidade, "2"},
        {"UG", "120", "54", "51.3", "48.6", kFiltroEmpresaUnidade, "1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.escopo) + c.unidade);
        TDM_RGF_ANEXO1 m(deps(*s_atual), opcoes("12", c.escopo, c.unidade));
        const auto p = m.PREPARA_PARAMETROS();
        ASSERT_TRUE(p) << p.failure().message.toStdString();
        EXPECT_EQ(p->lmtMax.compare(d(c.max)), 0);
        EXPECT_EQ(p->lmtPru.compare(d(c.pru)), 0);
        EXPECT_EQ(p->lmtAlert.compare(d(c.alerta)), 0);
        EXPECT_EQ(p->estado.filtroEmpresa, c.filtro);
        EXPECT_EQ(p->estado.filtroEmpresaBkp, c.filtro);
        EXPECT_EQ(p->estado.tipoUg, QString::fromLatin1(c.tipoUg));
        // The court layouts read the kind of the database's own entity.
        EXPECT_EQ(p->estado.tipoEntidadeBanco, p->tipoEntidadeBase);
        // The unit's code is bound whole, whatever its number of digits.
        EXPECT_EQ(p->valorEscopo(), QString::fromLatin1(*c.unidade ? c.unidade : c.escopo));
        // December: no month of last year, unpaid commitments of the exercise.
        EXPECT_FALSE(p->temAnoAnterior);
        EXPECT_EQ(p->estado.mesesAnoAnterior, QStringLiteral("13"));
        EXPECT_EQ(p->estado.anoRestos, 2024);
        EXPECT_EQ(p->estado.filtroExtra, QStringLiteral("N"));
        EXPECT_EQ(p->codigoLinha, 29);
        EXPECT_EQ(p->campoValor, QStringLiteral("TOTAL"));
        EXPECT_EQ(p->codigoLinhaFim, 37);
        EXPECT_EQ(p->filtroTransferencia, 18);
        EXPECT_EQ(p->filtroTransferenciaBancada, 19);
        EXPECT_EQ(p->dtpPerc, 21);
        EXPECT_EQ(p->conformeLayout, QStringLiteral("Conforme MDF 14ª Edição, de 12/03/2024"));
    }
}

namespace {

struct Esperado {
    int codigo;
    std::array<const char*, 12> meses;
    const char* total;
    const char* rnproc;
};

void confere(const TDM_RGF_ANEXO1& m, const std::vector<Esperado>& linhas)
{
    for (const Esperado& e : linhas) {
        SCOPED_TRACE(e.codigo);
        for (int k = 0; k < 12; ++k) {
            EXPECT_EQ(m.VALOR_LINHA(e.codigo, QStringLiteral("MES%1").arg(k + 1)).compare(d(e.meses[k])), 0)
                << "MES" << k + 1 << " = " << m.VALOR_LINHA(e.codigo, QStringLiteral("MES%1").arg(k + 1)).toString().toStdString();
        }
        EXPECT_EQ(m.VALOR_LINHA(e.codigo, QStringLiteral("TOTAL")).compare(d(e.total)), 0)
            << m.VALOR_LINHA(e.codigo, QStringLiteral("TOTAL")).toString().toStdString();
        EXPECT_EQ(m.VALOR_LINHA(e.codigo, QStringLiteral("RNPROC")).compare(d(e.rnproc)), 0)
            << m.VALOR_LINHA(e.codigo, QStringLiteral("RNPROC")).toString().toStdString();
    }
}

} // namespace

// May 2024: June 2023 to May 2024, the months of 2023 from last year's
// database. Pay: 300 (Jun/23), 200 (Dec/23), 1000 (Jan), 40 (Feb, an
// indemnity, also deducted in row 12), 500 (Mar), 250 (May); 777 of May/23
// and 9999 of June/24 lie outside the window. Employer 100 (Mar),
// retirement 50 (Jul/23). Net 2,400.00 against an adjusted revenue of
// 50,000.00 (51,000.00 less the 1,000.00 amendment): 4.80 %.
TEST_F(CalculoRgf1Test, TwelveMonthsAcrossBothExercisesAsWorkedByHand)
{
    TDM_RGF_ANEXO1 m(deps(*s_atual, &s_anterior->connection()), opcoes("05"));
    ASSERT_TRUE(m.CALCULA_ANEXO_RGF1(true)) << erros.join(u'|').toStdString();
    confere(m, {
                   {3, {"300", "0", "0", "0", "0", "0", "200", "1000", "40", "500", "0", "250"}, "2290", "0"},
                   {4, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "100", "0", "0"}, "100", "0"},
                   {7, {"0", "50", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, "50", "0"},
                   {1, {"300", "50", "0", "0", "0", "0", "200", "1000", "40", "600", "0", "250"}, "2440", "0"},
                   {11, {"0", "0", "0", "0", "0", "0", "0", "0", "40", "0", "0", "0"}, "40", "0"},
                   {16, {"300", "50", "0", "0", "0", "0", "200", "1000", "0", "600", "0", "250"}, "2400", "0"},
               });
    EXPECT_EQ(m.VALOR_LINHA(17, QStringLiteral("VALOR")).compare(d("51000")), 0);
    EXPECT_EQ(m.VALOR_LINHA(20, QStringLiteral("VALOR")).compare(d("50000")), 0);
    EXPECT_EQ(m.VALOR_LINHA(21, QStringLiteral("VALOR")).compare(d("2400")), 0);
    EXPECT_EQ(m.VALOR_LINHA(21, QStringLiteral("PERC1")).compare(d("4.80")), 0);
    EXPECT_EQ(m.VALOR_LINHA(22, QStringLiteral("VALOR")).compare(d("30000")), 0);
    // The month row keeps the window's month codes.
    EXPECT_EQ(m.VALOR_LINHA(0, QStringLiteral("MES1")).compare(Decimal::fromInt(62023)), 0);
    EXPECT_EQ(m.VALOR_LINHA(0, QStringLiteral("MES12")).compare(Decimal::fromInt(52024)), 0);
}

// With PARAMSTN.IMPORTADO the chamber's rows typed for last year are added
// to last year's months of the consolidated scope, month by month.
TEST_F(CalculoRgf1Test, ImportedChamberRowsAddToLastYearsMonths)
{
    s_atual->exec(QStringLiteral("UPDATE PARAMSTN SET IMPORTADO = 'S'"));
    s_atual->exec(QStringLiteral("INSERT INTO ANEXO_RGF_01 (CODIGO, MES, ANO, TIPO_ENTIDADE, LAYOUT_STN, MES5, MES6, MES12) "
                                 "VALUES (3, '12', '2023', 'L', 'S', 999, 11, 22)"));
    TDM_RGF_ANEXO1 m(deps(*s_atual, &s_anterior->connection()), opcoes("05"));
    const bool ok = m.CALCULA_ANEXO_RGF1(true);
    s_atual->exec(QStringLiteral("UPDATE PARAMSTN SET IMPORTADO = 'N'"));
    ASSERT_TRUE(ok) << erros.join(u'|').toStdString();
    confere(m, {{3, {"311", "0", "0", "0", "0", "0", "222", "1000", "40", "500", "0", "250"}, "2323", "0"}});
}

// December 2024: the exercise alone. Pay 12,789.05 with 550.00 committed
// and not liquidated (800 committed in April, 250 liquidated); of the
// August pay of 1,000.05 on the nursing floor's source 90 % (900.05) is
// deducted in row 27. DTP 11,949.00 + 550.00 = 12,499.00, 12.50 % of
// 100,000.00. In thousands every month is divided and rounded before the
// total.
TEST_F(CalculoRgf1Test, DecemberCountsTheUnpaidCommitmentsAndThousandsRoundEachMonth)
{
    {
        TDM_RGF_ANEXO1 m(deps(*s_atual), opcoes("12"));
        ASSERT_TRUE(m.CALCULA_ANEXO_RGF1(true)) << erros.join(u'|').toStdString();
        confere(m, {
                       {3, {"1000", "40", "500", "0", "250", "9999", "0", "1000.05", "0", "0", "0", "0"}, "12789.05", "550"},
                       {27, {"0", "0", "0", "0", "0", "0", "0", "900.05", "0", "0", "0", "0"}, "900.05", "0"},
                       {16, {"1000", "0", "600", "0", "250", "9999", "0", "100", "0", "0", "0", "0"}, "11949", "550"},
                   });
        EXPECT_EQ(m.VALOR_LINHA(21, QStringLiteral("VALOR")).compare(d("12499")), 0);
        EXPECT_EQ(m.VALOR_LINHA(21, QStringLiteral("PERC1")).compare(d("12.50")), 0);
    }
    OpcoesRgf1 o = opcoes("12");
    o.divisor = 1000;
    TDM_RGF_ANEXO1 m(deps(*s_atual), o);
    ASSERT_TRUE(m.CALCULA_ANEXO_RGF1(true)) << erros.join(u'|').toStdString();
    confere(m, {{3, {"1.00", "0.04", "0.50", "0", "0.25", "10.00", "0", "1.00", "0", "0", "0", "0"}, "12.79", "0.55"}});
}

// The chamber's amounts executed elsewhere, typed by calendar month, add
// to retirements (row 7) and, through codes "7,8", to the retirements
// paid from bound resources (row 15).
TEST_F(CalculoRgf1Test, LegislativeScopeAddsTheAmountsExecutedElsewhere)
{
    s_atual->exec(QStringLiteral("INSERT INTO ANEXO_RGF_01_EXECUTADA (CODIGO, TIPO_ENTIDADE, LAYOUT_STN, MES1, MES12) "
                                 "VALUES (7, 'L', 'S', 10, 20)"));
    s_atual->exec(QStringLiteral("INSERT INTO ANEXO_RGF_01_EXECUTADA (CODIGO, TIPO_ENTIDADE, LAYOUT_STN, MES3) "
                                 "VALUES (7, 'E', 'S', 99)"));
    TDM_RGF_ANEXO1 m(deps(*s_atual), opcoes("12", "L"));
    const bool ok = m.CALCULA_ANEXO_RGF1(true);
    s_atual->exec(QStringLiteral("DELETE FROM ANEXO_RGF_01_EXECUTADA"));
    ASSERT_TRUE(ok) << erros.join(u'|').toStdString();
    confere(m, {
                   {7, {"10", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "20"}, "30", "0"},
                   {15, {"10", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "20"}, "30", "0"},
                   {16, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, "0", "0"},
               });
}

TEST_F(CalculoRgf1Test, ReturnPathOfLastYearIsImportedWhenEmptyOrWhenTheAnswerIsYes)
{
    s_anterior->exec(QStringLiteral("INSERT INTO ANEXO_RGF_01_PARAM_REDU (CODIGO, ANO, TIPO_ENTIDADE, LAYOUT_STN, PERC) "
                                    "VALUES (2, '2021', 'C', 'S', 7)"));
    s_anterior->exec(QStringLiteral("INSERT INTO ANEXO_RGF_01_TRAJ_RETORNO (CODIGO, ANO, TIPO_ENTIDADE, LAYOUT_STN, "
                                    "VAL_2021, VAL_2032) VALUES (1, '2021', 'C', 'S', 123, 456)"));
    auto perc2 = [](const TDM_RGF_ANEXO1& m) {
        for (const LinhaExcedente& l : m.cdsExcedente()) {
            if (l.codigo == 2)
                return l.perc;
        }
        return Decimal::fromInt(-1);
    };
    {
        // Nothing of the scope stored yet: the defaults, then last year's
        // values without a question.
        TDM_RGF_ANEXO1 m(deps(*s_atual, &s_anterior->connection()), opcoes("05"));
        ASSERT_TRUE(m.CALCULA_ANEXO_RGF1(false)) << erros.join(u'|').toStdString();
        EXPECT_TRUE(perguntas.isEmpty());
        EXPECT_EQ(perc2(m).compare(d("7")), 0);
        ASSERT_EQ(m.cdsRetorno().size(), 4u);
        EXPECT_EQ(m.cdsRetorno()[0].valores[0].compare(d("123")), 0);
        EXPECT_EQ(m.cdsRetorno()[0].valores[11].compare(d("456")), 0);
    }
    s_atual->exec(QStringLiteral("UPDATE ANEXO_RGF_01_PARAM_REDU SET PERC = 5 WHERE CODIGO = 2"));
    for (bool sim : {false, true}) {
        SCOPED_TRACE(sim);
        perguntas.clear();
        respostaSim = sim;
        TDM_RGF_ANEXO1 m(deps(*s_atual, &s_anterior->connection()), opcoes("05"));
        ASSERT_TRUE(m.CALCULA_ANEXO_RGF1(true)) << erros.join(u'|').toStdString();
        ASSERT_EQ(perguntas.size(), 1);
        EXPECT_TRUE(perguntas[0].startsWith(
            QStringLiteral("Deseja atualizar os valores da Trajetória de Retorno com base no ano anterior?")));
        EXPECT_EQ(perc2(m).compare(d(sim ? "7" : "5")), 0);
    }
    s_anterior->exec(QStringLiteral("DELETE FROM ANEXO_RGF_01_PARAM_REDU"));
    s_anterior->exec(QStringLiteral("DELETE FROM ANEXO_RGF_01_TRAJ_RETORNO"));
}

// Before 2023 the deductions are summed from the revenue postings of the
// window (complement 3110 individual, 3120 bench amendments), and the
// months of last year, when its database is not read, from the rows typed
// for it. 2022: RCL 101,500.00 in December less 1,000.00 and 500.00.
TEST_F(CalculoRgf1Test, Before2023TheDeductionsComeFromThePostingsAndTheTypedRows)
{
    test::FixtureDatabase::Options o;
    o.year = 2022;
    test::FixtureDatabase base(o);
    test::SemeiaMunicipioRgf1(base, 2022, true);
    base.exec(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, TOTOR, COMPFR_STN) "
                             "VALUES (3, 1, '1711.51.2.1.00.00.00.00', 'N', 500, '3120')"));
    base.exec(QStringLiteral("INSERT INTO RECEIT (FICHA, DTLAN, DTREC, VAREC) VALUES (3, '2022-04-20', '2022-04-20', 500)"));
    {
        TDM_RGF_ANEXO1 m(deps(base), opcoes("12"));
        ASSERT_TRUE(m.CALCULA_ANEXO_RGF1(true)) << erros.join(u'|').toStdString();
        EXPECT_EQ(m.VALOR_LINHA(17, QStringLiteral("VALOR")).compare(d("101500")), 0);
        EXPECT_EQ(m.VALOR_LINHA(18, QStringLiteral("VALOR")).compare(d("1000")), 0);
        EXPECT_EQ(m.VALOR_LINHA(19, QStringLiteral("VALOR")).compare(d("500")), 0);
        EXPECT_EQ(m.VALOR_LINHA(20, QStringLiteral("VALOR")).compare(d("100000")), 0);
        EXPECT_EQ(m.VALOR_LINHA(22, QStringLiteral("VALOR")).compare(d("60000")), 0);
        EXPECT_EQ(m.VALOR_LINHA(24, QStringLiteral("VALOR")).compare(d("54000")), 0);
    }
    // May without last year's database: the stored revenue of the month,
    // and June to December 2021 of the typed deduction row 18.
    base.exec(QStringLiteral("INSERT INTO ANEXO_RREO_03 (CODIGO, MES, ANO, LAYOUT_STN, TIPO_RELATORIO, TOTAL) "
                             "VALUES (29, '05', '2022', 'S', 'RECEITA', 60000)"));
    base.exec(QStringLiteral("INSERT INTO ANEXO_RGF_01 (CODIGO, MES, ANO, TIPO_ENTIDADE, LAYOUT_STN, MES5, MES6, MES7, "
                             "MES8, MES9, MES10, MES11, MES12) VALUES (18, '12', '2021', 'C', 'S', 999, 100, 100, 100, 100, "
                             "100, 100, 100)"));
    TDM_RGF_ANEXO1 m(deps(base), opcoes("05"));
    ASSERT_TRUE(m.CALCULA_ANEXO_RGF1(true)) << erros.join(u'|').toStdString();
    EXPECT_EQ(m.VALOR_LINHA(17, QStringLiteral("VALOR")).compare(d("60000")), 0);
    EXPECT_EQ(m.VALOR_LINHA(18, QStringLiteral("VALOR")).compare(d("1700")), 0);
    EXPECT_EQ(m.VALOR_LINHA(19, QStringLiteral("VALOR")).compare(d("500")), 0);
    EXPECT_EQ(m.VALOR_LINHA(20, QStringLiteral("VALOR")).compare(d("57800")), 0);
}

TEST_F(CalculoRgf1Test, BeforeDecemberLastYearIsReadOrItsTypedRowsAreRequired)
{
    {
        TDM_RGF_ANEXO1 m(deps(*s_atual, &s_anterior->connection()), opcoes("05"));
        const auto p = m.PREPARA_PARAMETROS();
        ASSERT_TRUE(p) << p.failure().message.toStdString();
        EXPECT_TRUE(p->temAnoAnterior);
        EXPECT_EQ(p->estado.mesesAnoAnterior, QStringLiteral("06"));
        EXPECT_EQ(p->estado.anoRestos, 2023);
        EXPECT_EQ(p->estado.filtroExtra, QStringLiteral("S"));
    }
    // Without last year's database nor rows typed for it, the preparation
    // gives the refusal instead of a preparation, and the run stops with
    // its message and nothing computed.
    {
        TDM_RGF_ANEXO1 semDigitados(deps(*s_atual), opcoes("05"));
        const auto recusa = semDigitados.PREPARA_PARAMETROS();
        ASSERT_FALSE(recusa);
        EXPECT_EQ(recusa.failure().kind, report::Failure::Kind::Refusal);
        EXPECT_TRUE(recusa.failure().details.isEmpty());
    }
    TDM_RGF_ANEXO1 m(deps(*s_atual), opcoes("05"));
    EXPECT_FALSE(m.CALCULA_ANEXO_RGF1(true));
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.shown()[0].text,
              QStringLiteral("A base de 2023, bem como os valores digitados não foram encontrados. Por favor, digite "
                             "os valores do ano anterior na aba Digitação -> Digitação para Preenchimento de Dados do "
                             "Exercício Anterior."));
    EXPECT_TRUE(m.cdsGeral().linhas().empty());
    // Without a window the refusal is the sentence every report gives a
    // missing last year, naming the database, passed up unshown to the
    // command line's error output.
    {
        dialogos.clear();
        DependenciasRgf1 semJanela = deps(*s_atual);
        semJanela.banco.semJanela = true;
        semJanela.banco.localExercicio = [](int ano) { return QStringLiteral("/dados/KOLV%1.FDB").arg(ano); };
        TDM_RGF_ANEXO1 headless(semJanela, opcoes("05"));
        try {
            headless.CALCULA_ANEXO_RGF1(true);
            ADD_FAILURE() << "calculado sem a base de 2023";
        } catch (const reports::anexo::RecusaSemJanela& e) {
            EXPECT_EQ(e.mensagem(),
                      reports::anexo::SemMesesAnoAnterior(2023, QStringLiteral("/dados/KOLV2023.FDB"),
                                                          QStringLiteral("o Demonstrativo da Despesa com Pessoal")));
        }
        EXPECT_TRUE(dialogos.shown().empty());
        EXPECT_TRUE(headless.cdsGeral().linhas().empty());
    }

    s_atual->exec(QStringLiteral("INSERT INTO ANEXO_RGF_01 (CODIGO, MES, ANO, TIPO_ENTIDADE, LAYOUT_STN, MES12) "
                                 "VALUES (3, '12', '2023', 'C', 'S', 700)"));
    TDM_RGF_ANEXO1 digitado(deps(*s_atual), opcoes("05"));
    const auto p = digitado.PREPARA_PARAMETROS();
    ASSERT_TRUE(p) << p.failure().message.toStdString();
    EXPECT_EQ(p->camposTransf, (std::vector<int>{6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(p->camposTransfCa, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(CalculoRgf1Test, CurrentNetRevenueIsComputedAndStoredOnceAndLimitsSetAgainstIt)
{
    struct Caso {
        const char* escopo;
        const char* max;
        const char* pru;
        const char* alerta;
    } casos[] = {
        {"C", "60000.00", "57000.00", "54000.00"},
        {"E", "54000.00", "51300.00", "48600.00"},
        {"L", "6000.00", "5700.00", "5400.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.escopo);
        TDM_RGF_ANEXO1 m(deps(*s_atual), opcoes("12", c.escopo));
        ASSERT_TRUE(m.CALCULA_ANEXO_RGF1(true)) << erros.join(u'|').toStdString();
        EXPECT_EQ(m.VALOR_LINHA(17, QStringLiteral("VALOR")).compare(d("101000.00")), 0);
        EXPECT_EQ(m.VALOR_LINHA(18, QStringLiteral("VALOR")).compare(d("1000.00")), 0);
        EXPECT_EQ(m.VALOR_LINHA(19, QStringLiteral("VALOR")).compare(d("0")), 0);
        EXPECT_EQ(m.VALOR_LINHA(29, QStringLiteral("VALOR")).compare(d("0")), 0);
        EXPECT_EQ(m.VALOR_LINHA(20, QStringLiteral("VALOR")).compare(d("100000.00")), 0);
        EXPECT_EQ(m.VALOR_LINHA(22, QStringLiteral("VALOR")).compare(d(c.max)), 0);
        EXPECT_EQ(m.VALOR_LINHA(23, QStringLiteral("VALOR")).compare(d(c.pru)), 0);
        EXPECT_EQ(m.VALOR_LINHA(24, QStringLiteral("VALOR")).compare(d(c.alerta)), 0);
        EXPECT_EQ(m.VALOR_LINHA(22, QStringLiteral("PERC1")).compare(d(c.max).divided(Decimal::fromInt(1000), 2)), 0);
    }
    // The first run stored the month's current net revenue; the others
    // used it as stored.
    const int linhasRcl = conta(QStringLiteral("select count(*) from ANEXO_RREO_03 where MES = '12' and ANO = '2024'"));
    EXPECT_GT(linhasRcl, 20);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ANEXO_RREO_03 where MES = '12' and CODIGO = 29")), 1);
    // Nothing of the annex itself is stored by a run that does not save.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ANEXO_RGF_01")), 0);

    // A stored positive revenue is used as it is; one of 0 is computed again.
    s_atual->exec(QStringLiteral("UPDATE ANEXO_RREO_03 SET TOTAL = 50000 WHERE MES = '12' AND CODIGO = 29"));
    {
        TDM_RGF_ANEXO1 m(deps(*s_atual), opcoes("12"));
        ASSERT_TRUE(m.CALCULA_ANEXO_RGF1(true));
        EXPECT_EQ(m.VALOR_LINHA(17, QStringLiteral("VALOR")).compare(d("50000.00")), 0);
    }
    s_atual->exec(QStringLiteral("UPDATE ANEXO_RREO_03 SET TOTAL = 0 WHERE MES = '12' AND CODIGO = 29"));
    {
        TDM_RGF_ANEXO1 m(deps(*s_atual), opcoes("12"));
        ASSERT_TRUE(m.CALCULA_ANEXO_RGF1(true));
        EXPECT_EQ(m.VALOR_LINHA(17, QStringLiteral("VALOR")).compare(d("101000.00")), 0);
    }
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ANEXO_RREO_03 where MES = '12' and ANO = '2024'")), linhasRcl);
}

TEST_F(CalculoRgf1Test, MissingCurrentNetRevenueIsAnErrorNotLimitsAgainstZero)
{
    // Last year's municipality has no revenue at all.
    TDM_RGF_ANEXO1 m(deps(*s_anterior), opcoes("12"));
    EXPECT_FALSE(m.CALCULA_ANEXO_RGF1(true));
    EXPECT_TRUE(m.cdsGeral().linhas().empty());
    ASSERT_FALSE(dialogos.shown().empty());
    EXPECT_EQ(dialogos.shown().back().text,
              QStringLiteral("A Receita Corrente Líquida de 12/2023 não foi encontrada ou não é positiva. Os limites da "
                             "despesa com pessoal não podem ser calculados."));
}

TEST_F(CalculoRgf1Test, FailedComputationLeavesNoAnnex)
{
    // Last year's database answers but lacks the suite's tables: the
    // nested revenue computation fails, and so does the annex.
    test::FixtureDatabase::Options o;
    o.year = 2023;
    o.runSchema = false;
    test::FixtureDatabase velha(o);
    velha.exec(QStringLiteral("CREATE TABLE CADCLI (MEXER VARCHAR(4))"));
    s_atual->exec(QStringLiteral("INSERT INTO ANEXO_RGF_01 (CODIGO, MES, ANO, TIPO_ENTIDADE, LAYOUT_STN, MES12) "
                                 "VALUES (3, '12', '2023', 'C', 'S', 700)"));
    TDM_RGF_ANEXO1 m(deps(*s_atual, &velha.connection()), opcoes("05"));
    EXPECT_FALSE(m.CALCULA_ANEXO_RGF1(false));
    // The failure is told: by the error handler or in a message box.
    EXPECT_FALSE(erros.isEmpty() && dialogos.texts().isEmpty());
    EXPECT_TRUE(m.cdsGeral().linhas().empty());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ANEXO_RGF_01 where ANO = '2024'")), 0);
}

TEST_F(CalculoRgf1Test, StoringReplacesTheMonthInOneTransaction)
{
    {
        TDM_RGF_ANEXO1 m(deps(*s_atual), opcoes("12", "UG", "120"));
        ASSERT_TRUE(m.CALCULA_ANEXO_RGF1(false)) << erros.join(u'|').toStdString();
    }
    const QString doMes = QStringLiteral("select count(*) from ANEXO_RGF_01 where MES = '12' and ANO = '2024' "
                                         "and ENTIDADE = '120'");
    const int linhas = conta(doMes);
    EXPECT_GT(linhas, 20);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ANEXO_RGF_01_PARAM_REDU where ENTIDADE = '120'")), 4);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ANEXO_RGF_01_TRAJ_RETORNO where ENTIDADE = '120'")), 4);
    {
        TDM_RGF_ANEXO1 m(deps(*s_atual), opcoes("12", "UG", "120"));
        ASSERT_TRUE(m.CALCULA_ANEXO_RGF1(false));
    }
    EXPECT_EQ(conta(doMes), linhas);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ANEXO_RGF_01_PARAM_REDU where ENTIDADE = '120'")), 4);

    // A row the database refuses half-way: nothing of the new run is
    // stored and the month keeps its earlier rows. The user reads the
    // Portuguese sentence and where the technical text went; the log gets
    // the database's own text.
    s_atual->exec(QStringLiteral("CREATE EXCEPTION E_RGF_TESTE 'recusada'"));
    s_atual->exec(QStringLiteral("CREATE TRIGGER T_RGF_TESTE FOR ANEXO_RGF_01 BEFORE INSERT AS BEGIN "
                                 "IF (NEW.CODIGO = 22) THEN EXCEPTION E_RGF_TESTE; END"));
    s_atual->exec(QStringLiteral("UPDATE ANEXO_RGF_01 SET DESCRICAO = 'ANTIGA' WHERE ENTIDADE = '120'"));
    {
        TDM_RGF_ANEXO1 m(deps(*s_atual), opcoes("12", "UG", "120"));
        EXPECT_FALSE(m.CALCULA_ANEXO_RGF1(false));
    }
    s_atual->exec(QStringLiteral("DROP TRIGGER T_RGF_TESTE"));
    s_atual->exec(QStringLiteral("DROP EXCEPTION E_RGF_TESTE"));
    ASSERT_FALSE(dialogos.texts().isEmpty());
    const QString texto = dialogos.texts().back();
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Não foi possível gravar o Anexo 1 do RGF"))) << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(QStringLiteral("\r\rDetalhes técnicos em ") + kLog + u'.')) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("E_RGF_TESTE"))) << texto.toStdString();
    EXPECT_EQ(dialogos.shown().back().type, ui::DialogType::Error);
    ASSERT_EQ(detalhes.size(), 1);
    EXPECT_TRUE(detalhes[0].contains(QStringLiteral("E_RGF_TESTE"))) << detalhes[0].toStdString();
    EXPECT_EQ(conta(doMes), linhas);
    EXPECT_EQ(conta(doMes + QStringLiteral(" and DESCRICAO = 'ANTIGA'")), linhas);
}

TEST_F(CalculoRgf1Test, LegislativeDatabaseReadsItsTypedRevenueAndGetsTheLegislativeLimits)
{
    s_atual->exec(QStringLiteral("UPDATE CADCLI SET EMPRESA = 2"));
    {
        TDM_RGF_ANEXO1 m(deps(*s_atual), opcoes("12", "C"));
        EXPECT_FALSE(m.CALCULA_ANEXO_RGF1(true));
        ASSERT_FALSE(dialogos.shown().empty());
        EXPECT_TRUE(dialogos.shown().back().text.startsWith(
            QStringLiteral("Não Foram encontrados os valores digitados da RCL para a Camara.")));
    }
    s_atual->exec(QStringLiteral("INSERT INTO ANEXO_RREO_03 (CODIGO, MES, ANO, LAYOUT_STN, TIPO_RELATORIO, MES11, MES12) "
                                 "VALUES (1, '12', '2024', 'S', 'RECEITA', 90000, 80000)"));
    TDM_RGF_ANEXO1 m(deps(*s_atual), opcoes("12", "C"));
    const bool ok = m.CALCULA_ANEXO_RGF1(true);
    s_atual->exec(QStringLiteral("UPDATE CADCLI SET EMPRESA = 1"));
    ASSERT_TRUE(ok) << erros.join(u'|').toStdString();
    EXPECT_EQ(m.preparacao()->estado.filtroEmpresa, kFiltroEmpresaLegislativo);
    EXPECT_EQ(m.VALOR_LINHA(17, QStringLiteral("VALOR")).compare(d("80000.00")), 0);
    EXPECT_EQ(m.VALOR_LINHA(22, QStringLiteral("VALOR")).compare(d("4800.00")), 0);
    EXPECT_EQ(m.VALOR_LINHA(22, QStringLiteral("PERC1")).compare(d("6")), 0);
    // The revenue module is never asked to compute for a chamber.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ANEXO_RREO_03")), 1);
}

TEST_F(CalculoRgf1Test, ReportPrintsTheThreeSectionsWithTheNationalRows)
{
    PedidoRgf1 pedido;
    pedido.mes = QStringLiteral("12");
    pedido.escopo = QStringLiteral("UG");
    pedido.entidade = QStringLiteral("120");
    std::vector<report::PageDocument> docs;
    GuardaDocumento viewer(&docs);
    ASSERT_TRUE(ExecutaAnexoRgf1(deps(*s_atual), pedido, viewer)) << erros.join(u'|').toStdString();
    ASSERT_EQ(docs.size(), 1u);
    const QStringList t = docs[0].allTexts();
    EXPECT_TRUE(t.contains(QStringLiteral("ANEXO II - DEMONSTRATIVO DA DESPESA COM PESSOAL")));
    EXPECT_TRUE(t.contains(QStringLiteral("Mês de Referência 12 - Dezembro")));
    EXPECT_TRUE(t.contains(QStringLiteral("FUNDO DE SAUDE")));
    EXPECT_TRUE(t.contains(QStringLiteral("DESPESA BRUTA COM PESSOAL(I)")));
    EXPECT_FALSE(t.contains(QStringLiteral("MESES")));
    // Revenue section: the revenue, its deductions and the adjusted revenue.
    EXPECT_TRUE(t.contains(QStringLiteral("RECEITA CORRENTE LÍQUIDA - RCL (IV)")));
    EXPECT_TRUE(t.contains(QStringLiteral("101.000,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("100.000,00")));
    // Limit section with the unit's limits (54 %, 51.3 %, 48.6 %).
    EXPECT_TRUE(t.contains(QStringLiteral("54.000,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("51.300,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("48.600,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("51,30")));
    EXPECT_TRUE(t.contains(QStringLiteral("Valor Contábil")));
    EXPECT_TRUE(t.contains(QStringLiteral("%")));

    const SecoesRgf1 s = [&] {
        TDM_RGF_ANEXO1 m(deps(*s_atual), opcoes("12"));
        EXPECT_TRUE(m.CALCULA_ANEXO_RGF1(true));
        return separaSecoes(m.cdsGeral(), 2024);
    }();
    std::vector<int> receita, limites;
    for (const auto& l : s.receita)
        receita.push_back(l.codigo);
    for (const auto& l : s.limites)
        limites.push_back(l.codigo);
    EXPECT_EQ(receita, (std::vector<int>{17, 18, 19, 29, 30, 20}));
    EXPECT_EQ(limites, (std::vector<int>{21, 22, 23, 24}));
    ASSERT_FALSE(s.despesas.empty());
    EXPECT_EQ(s.despesas.front().codigo, 1);
    EXPECT_EQ(s.despesas.back().codigo, 28);  // by code: 25 to 28 after the net expense
}

// A municipality with nothing received nor committed up to the month is
// told so, and no annex of zeros is computed or printed.
TEST_F(CalculoRgf1Test, ScreenWithNothingUpToTheMonthSaysSo)
{
    test::FixtureDatabase vazio;
    test::SemeiaMunicipioRgf1(vazio, 2024, false);
    std::vector<report::PageDocument> docs;
    TFrmRGF01_ENTE tela(deps(vazio), nullptr, [&docs](QWidget*) { return std::make_unique<GuardaDocumento>(&docs); });
    tela.show();
    tela.cbref()->setCurrentIndex(5);
    tela.BtnImprimir()->click();
    EXPECT_TRUE(docs.empty());
    EXPECT_EQ(dialogos.texts(),
              QStringList{QStringLiteral("Não há receitas arrecadadas nem empenhos de 01/01/2024 a 30/06/2024: nada a imprimir.")});
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ANEXO_RREO_03")), 0);
}

TEST_F(CalculoRgf1Test, ScreenAsksForTheMonthAndTheUnitAndTakesTheUnitsWholeCode)
{
    std::vector<report::PageDocument> docs;
    TFrmRGF01_ENTE tela(deps(*s_atual), nullptr,
                        [&docs](QWidget*) { return std::make_unique<GuardaDocumento>(&docs); });
    tela.show();
    tela.BtnImprimir()->click();
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.shown()[0].text, QStringLiteral("Especifique o Mês!"));

    tela.cbPrefConsorcioPublico()->setChecked(true);
    EXPECT_FALSE(tela.GroupBox3()->isVisible());
    EXPECT_TRUE(tela.GroupBox4()->isVisible());
    tela.BtnImprimir()->click();
    EXPECT_EQ(dialogos.shown().back().text, QStringLiteral("Especifique o Quadrimestre!"));
    tela.opSemestre()->setChecked(true);
    ASSERT_EQ(tela.combomes()->count(), 2);
    tela.BtnImprimir()->click();
    EXPECT_EQ(dialogos.shown().back().text, QStringLiteral("Especifique o Semestre!"));
    EXPECT_TRUE(docs.empty());

    tela.rbEntidade(3)->setChecked(true);
    ASSERT_EQ(tela.EdtEntidade()->count(), 4);
    EXPECT_EQ(tela.EdtEntidade()->itemText(3), QStringLiteral("120 - FUNDO DE SAUDE"));
    tela.combomes()->setCurrentIndex(1);  // second semester: December
    tela.BtnImprimir()->click();
    EXPECT_EQ(dialogos.shown().back().text, QStringLiteral("Especifique uma Unidade Gestora!"));
    EXPECT_EQ(tela.cbref()->currentData().toString(), QStringLiteral("12"));

    tela.EdtEntidade()->setCurrentIndex(3);
    tela.BtnImprimir()->click();
    ASSERT_EQ(docs.size(), 1u) << erros.join(u'|').toStdString();
    const QStringList t = docs[0].allTexts();
    EXPECT_TRUE(t.contains(QStringLiteral("FUNDO DE SAUDE")));
    EXPECT_TRUE(t.contains(QStringLiteral("Mês de Referência 12 - Dezembro")));
    EXPECT_TRUE(t.contains(QStringLiteral("51,30")));
}

TEST_F(CalculoRgf1Test, RefusedRequestComesBackUnshownAndTheRunShowsIt)
{
    struct Caso {
        const char* mes;
        const char* escopo;
        const char* entidade;
        const char* mensagem;
    };
    for (const Caso c : {Caso{"13", "C", "", "Especifique o Mês!"}, Caso{"", "E", "", "Especifique o Mês!"},
                         Caso{"05", "UG", "x", "Especifique uma Unidade Gestora!"}}) {
        dialogos.clear();
        PedidoRgf1 pedido;
        pedido.mes = QString::fromLatin1(c.mes);
        pedido.escopo = QString::fromLatin1(c.escopo);
        pedido.entidade = QString::fromLatin1(c.entidade);
        const report::Result<AnexoRgf1> anexo = CalculaAnexoRgf1(deps(*s_atual), pedido);
        ASSERT_FALSE(anexo) << c.mes;
        EXPECT_EQ(anexo.failure().message, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(anexo.failure().kind, report::Failure::Kind::Refusal);
        EXPECT_TRUE(dialogos.shown().empty());

        std::vector<report::PageDocument> docs;
        GuardaDocumento viewer(&docs);
        EXPECT_FALSE(ExecutaAnexoRgf1(deps(*s_atual), pedido, viewer));
        EXPECT_TRUE(docs.empty());
        ASSERT_EQ(dialogos.shown().size(), 1u);
        EXPECT_EQ(dialogos.shown()[0].text, QString::fromUtf8(c.mensagem));
    }
}
