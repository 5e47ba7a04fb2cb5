#include <gtest/gtest.h>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "reports/personnel/RclDetalhadaRgf1.h"
#include "support/FixtureDatabase.h"

using namespace volda;
using namespace volda::reports::pessoal;

namespace {

Decimal d(const char* t)
{
    return *Decimal::parse(QString::fromLatin1(t));
}

Decimal n(std::int64_t v)
{
    return Decimal::fromInt(v);
}

class RclDetalhadaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_db = new test::FixtureDatabase(); }
    static void TearDownTestSuite() { delete s_db; }
    void SetUp() override
    {
        for (const char* t : {"ANEXO_RREO_03", "ANEXO_RGF_01", "RECEIT", "RECDIS"})
            s_db->exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        calculos = 0;
    }

    // A stored current net revenue row of December whose month k holds
    // base + k.
    static void rreo(int ano, int codigo, int nivel, int base, const char* impressao = "2", const char* layout = "S",
                     const char* tipo = "RECEITA")
    {
        QString meses;
        for (int k = 1; k <= 12; ++k)
            meses += QStringLiteral(", %1").arg(base + k);
        s_db->exec(QStringLiteral("INSERT INTO ANEXO_RREO_03 (NIVEL_1, NIVEL_2, NIVEL_3, CODIGO, MES, ANO, LAYOUT_STN, "
                                  "TIPO_IMPRESSAO, TIPO_RELATORIO, MES1, MES2, MES3, MES4, MES5, MES6, MES7, MES8, MES9, "
                                  "MES10, MES11, MES12) VALUES (%1, 0, 0, %2, '12', '%3', '%4', '%5', '%6'%7)")
                       .arg(nivel)
                       .arg(codigo)
                       .arg(ano)
                       .arg(QString::fromLatin1(layout), QString::fromLatin1(impressao), QString::fromLatin1(tipo), meses));
    }

    // `quantas` stored limit rows (levels 1..n, stale months) and the
    // personnel expenditure row 16 with 600 + k.
    static std::vector<LinhaAnexo> limites(int quantas)
    {
        std::vector<LinhaAnexo> out;
        for (int i = quantas; i >= 1; --i) {  // out of order: levels decide
            LinhaAnexo l;
            l.nivel1 = i;
            l.codigo = 16 + i;
            l.meses.fill(n(-1));
            out.push_back(l);
        }
        return out;
    }
    static std::vector<LinhaAnexo> despesa()
    {
        LinhaAnexo l;
        l.codigo = 16;
        for (int k = 0; k < 12; ++k)
            l.meses[k] = n(600 + k + 1);
        return {l};
    }

    ContextoRclDetalhada ctx(int ano)
    {
        ContextoRclDetalhada c;
        c.ano = ano;
        c.mes = 12;
        c.uf = QStringLiteral("RS");
        c.codigoLinhaFim = ano >= 2024 ? 37 : 34;
        c.lmtMax = n(60);
        c.lmtPru = n(57);
        c.lmtAlert = n(54);
        return c;
    }

    RclDetalhada monta(const ContextoRclDetalhada& c, int quantas)
    {
        return MONTA_RCL_DETALHADA(s_db->connection(), c, limites(quantas), despesa(), {}, [this] { ++calculos; });
    }

    // Month k of the source row whose months are base + k.
    static Decimal fonte(int base, int k) { return n(base + k); }

    int calculos = 0;
    static inline test::FixtureDatabase* s_db = nullptr;
};

} // namespace

TEST(PercentualSobreBase, ShareOfTheBaseLessTheDeduction)
{
    struct Caso {
        const char* deducao;
        const char* base;
        const char* valor;
        const char* esperado;
    } casos[] = {
        {"0", "200", "50", "0.25"},      {"100", "300", "50", "0.25"},
        {"10", "10", "5", "0"},          {"0", "100", "0", "0"},
        {"0", "3", "1", "0.3333333333"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        EXPECT_EQ(PERCENTUAL_SOBRE_BASE(d(c.deducao), d(c.base), d(c.valor)).compare(d(c.esperado)), 0);
    }
}

TEST_F(RclDetalhadaTest, From2024NationalLayoutCopiesSixRevenueRowsAndLimitsOnTheSeventh)
{
    // Rows 29..36 in level order; a row printed at level 1 is not read and
    // row 32 sits between 30 and 31 by its level.
    const int bases[] = {1000, 2000, 3000, 4000, 5000, 6000, 7000};
    rreo(2024, 29, 1, bases[0]);
    rreo(2024, 30, 2, bases[1]);
    rreo(2024, 31, 4, bases[3]);
    rreo(2024, 32, 3, bases[2]);
    rreo(2024, 33, 5, bases[4]);
    rreo(2024, 34, 6, 99000, "1");
    rreo(2024, 35, 7, bases[5]);
    rreo(2024, 36, 8, bases[6]);
    rreo(2024, 40, 9, 88000);                        // beyond the range
    rreo(2024, 29, 1, 77000, "2", "S", "TRANSF");    // other modules' row
    const RclDetalhada r = monta(ctx(2024), 10);
    EXPECT_EQ(calculos, 0);
    ASSERT_EQ(r.linhas.size(), 10u);
    const int copias[] = {1, 2, 4, 5, 6, 7};
    for (int pos = 0; pos < 6; ++pos)
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(r.linhas[pos].meses[k].compare(fonte(bases[copias[pos] - 1], k + 1)), 0) << pos << " " << k;
    for (int k = 0; k < 12; ++k) {
        const Decimal rcl = fonte(7000, k + 1);
        EXPECT_EQ(r.linhas[6].meses[k].compare(n(600 + k + 1)), 0);
        EXPECT_EQ(r.linhas[7].meses[k].compare((rcl * n(60)).divided(n(100), 2)), 0);
        EXPECT_EQ(r.linhas[8].meses[k].compare((rcl * n(57)).divided(n(100), 2)), 0);
        EXPECT_EQ(r.linhas[9].meses[k].compare((rcl * n(54)).divided(n(100), 2)), 0);
        EXPECT_EQ(r.percentual[k].compare((n(600 + k + 1) * n(100)).divided(rcl, 2)), 0);
    }
    EXPECT_TRUE(r.temPercentual);
}

TEST_F(RclDetalhadaTest, VariantsByYearAndStateTakeTheirRowPlans)
{
    // 2020-2023: eight rows; source 3 skipped, limits on source 5.
    for (int i = 0; i < 6; ++i)
        rreo(2022, 29 + i, i + 1, (i + 1) * 1000, i == 0 ? "1" : "2");
    auto r = monta(ctx(2022), 8);
    const int planoB[] = {1, 2, 4, 5, 5, 5, 5, 5};
    for (int pos = 0; pos < 8; ++pos) {
        SCOPED_TRACE(pos);
        const Decimal f = fonte(planoB[pos] * 1000, 12);
        const Decimal esperado = pos == 4   ? n(612)
                                 : pos == 5 ? (f * n(60)).divided(n(100), 2)
                                 : pos == 6 ? (f * n(57)).divided(n(100), 2)
                                 : pos == 7 ? (f * n(54)).divided(n(100), 2)
                                            : f;
        EXPECT_EQ(r.linhas[pos].meses[11].compare(esperado), 0);
    }

    // SP's own layout of 2020-2023: six rows, the second left as stored,
    // expenditure after the prudential limit.
    ContextoRclDetalhada sp = ctx(2022);
    sp.uf = QStringLiteral("SP");
    sp.layoutStn = QStringLiteral("X");  // read as "N"
    for (int i = 0; i < 2; ++i)
        rreo(2022, 29 + i, i + 1, (i + 5) * 10000, "2", "N");
    r = monta(sp, 6);
    EXPECT_EQ(r.linhas[0].meses[11].compare(n(50012)), 0);
    EXPECT_EQ(r.linhas[1].meses[11].compare(n(-1)), 0);
    EXPECT_EQ(r.linhas[4].meses[11].compare(n(612)), 0);
    EXPECT_EQ(r.linhas[5].meses[11].compare((n(50012) * n(54)).divided(n(100), 2)), 0);

    // 2024 on, MG's own layout: its revenue read in the national layout,
    // source 5 added to the third row, source 6 skipped. Fewer stored rows
    // than the plan: the last row takes the steps left over.
    ContextoRclDetalhada mg = ctx(2024);
    mg.uf = QStringLiteral("MG");
    mg.layoutStn = QStringLiteral("N");
    for (int i = 0; i < 7; ++i)
        rreo(2024, 29 + i, i + 1, (i + 1) * 100);
    r = MONTA_RCL_DETALHADA(s_db->connection(), mg, limites(5), {}, despesa(), [this] { ++calculos; });
    EXPECT_EQ(r.linhas[2].meses[0].compare(n(401 + 501)), 0);
    EXPECT_EQ(r.linhas[3].meses[0].compare(n(701)), 0);
    // The expenditure of MG's own layout comes from the exclusion rows.
    EXPECT_TRUE(r.temPercentual);
    EXPECT_EQ(r.linhas[4].meses[0].compare((n(701) * n(54)).divided(n(100), 2)), 0);
}

TEST_F(RclDetalhadaTest, From2024StateLayoutsReadTheirOwnRevenueRows)
{
    // Own-layout revenue rows of 2024; the first is printed at level 1.
    for (int i = 0; i < 7; ++i)
        rreo(2024, 29 + i, i + 1, (i + 1) * 100, i == 0 ? "1" : "2", "N");
    // GO: only printed rows are read (rows 30..35 are sources 1..6);
    // limits on source 6.
    ContextoRclDetalhada go = ctx(2024);
    go.uf = QStringLiteral("GO");
    go.layoutStn = QStringLiteral("N");
    auto r = monta(go, 9);
    const int planoGo[] = {200, 300, 500, 600, 700};
    for (int pos = 0; pos < 5; ++pos)
        EXPECT_EQ(r.linhas[pos].meses[0].compare(n(planoGo[pos] + 1)), 0) << pos;
    EXPECT_EQ(r.linhas[5].meses[0].compare(n(601)), 0);
    EXPECT_EQ(r.linhas[8].meses[0].compare((n(701) * n(54)).divided(n(100), 2)), 0);
    EXPECT_EQ(r.percentual[0].compare((n(601) * n(100)).divided(n(701), 2)), 0);

    // Any other own layout: every row read, limits on source 5 and the
    // last three positions all take the alert limit.
    ContextoRclDetalhada rs = ctx(2024);
    rs.layoutStn = QStringLiteral("N");
    r = monta(rs, 10);
    const int planoRs[] = {100, 200, 400, 500};
    for (int pos = 0; pos < 4; ++pos)
        EXPECT_EQ(r.linhas[pos].meses[0].compare(n(planoRs[pos] + 1)), 0) << pos;
    EXPECT_EQ(r.linhas[4].meses[0].compare(n(601)), 0);
    for (int pos = 7; pos < 10; ++pos)
        EXPECT_EQ(r.linhas[pos].meses[0].compare((n(501) * n(54)).divided(n(100), 2)), 0) << pos;
    EXPECT_EQ(calculos, 0);
}

TEST_F(RclDetalhadaTest, In2019PacsRevenueIsDeductedMonthByMonth)
{
    rreo(2019, 29, 1, 10000);
    s_db->exec(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE) VALUES (1, 1, '1718.08.1.0.00.00.00.00')"));
    s_db->exec(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE) VALUES (2, 1, '1112.50.0.1.00.00.00.00')"));
    s_db->exec(QStringLiteral("INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2019-03-10', 100.5)"));
    s_db->exec(QStringLiteral("INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2019-03-20', 10)"));
    s_db->exec(QStringLiteral("INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (2, '2019-03-10', 5000)"));
    s_db->exec(QStringLiteral("INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2018-03-10', 999)"));
    ContextoRclDetalhada c = ctx(2019);
    c.codigoLinhaDtp = 16;
    auto r = monta(c, 7);
    // December: twelve months of 2019, March in column 3.
    EXPECT_EQ(r.linhas[0].meses[2].compare(n(10003)), 0);
    EXPECT_EQ(r.linhas[1].meses[2].compare(d("110.5")), 0);
    EXPECT_EQ(r.linhas[1].meses[3].compare(n(0)), 0);
    EXPECT_EQ(r.linhas[2].meses[2].compare(d("9892.5")), 0);
    EXPECT_EQ(r.linhas[3].meses[2].compare(n(603)), 0);
    EXPECT_EQ(r.percentual[2].compare((n(603) * n(100)).divided(d("9892.5"), 2)), 0);
    EXPECT_EQ(r.linhas[4].meses[2].compare((n(10003) * n(60)).divided(n(100), 2)), 0);

    // May without last year's database: the months of 2018 come from the
    // scope's typed row 18 by calendar month; March of 2019 in column 10.
    s_db->exec(QStringLiteral("UPDATE ANEXO_RREO_03 SET MES = '05'"));
    s_db->exec(QStringLiteral("INSERT INTO ANEXO_RGF_01 (CODIGO, MES, ANO, TIPO_ENTIDADE, LAYOUT_STN, MES6, MES12) "
                              "VALUES (18, '12', '2018', 'C', 'S', 60, 120)"));
    c.mes = 5;
    c.filtroTipoEntidade = QStringLiteral(" AND TIPO_ENTIDADE = :ESCOPO ");
    c.valorEscopo = QStringLiteral("C");
    r = monta(c, 7);
    EXPECT_EQ(r.linhas[1].meses[9].compare(d("110.5")), 0);
    EXPECT_EQ(r.linhas[1].meses[0].compare(n(60)), 0);   // June 2018
    EXPECT_EQ(r.linhas[1].meses[6].compare(n(120)), 0);  // December 2018
}

TEST_F(RclDetalhadaTest, RevenueIsComputedOnlyWhenItsRowIsMissingOrRepeated)
{
    // Missing: computed first (here: stored by the callback), then read.
    auto r = MONTA_RCL_DETALHADA(s_db->connection(), ctx(2024), limites(10), despesa(), {}, [this] {
        ++calculos;
        for (int i = 0; i < 7; ++i)
            rreo(2024, 29 + i, i + 1, 1000);
    });
    EXPECT_EQ(calculos, 1);
    EXPECT_EQ(r.linhas[0].meses[0].compare(n(1001)), 0);
    // Stored once: the range of rows does not make it compute again.
    monta(ctx(2024), 10);
    EXPECT_EQ(calculos, 1);
    // Stored twice: computed again.
    rreo(2024, 29, 1, 1000);
    monta(ctx(2024), 10);
    EXPECT_EQ(calculos, 2);
}

TEST_F(RclDetalhadaTest, RowsSharingTheirLevelsAreFilledByTheirPlaceInTheLayout)
{
    // 2024: rows 19, 29 and 30 all sit at 3/0/0; whatever order the stored
    // rows come in, 19 takes the bench amendments (source 4), 29 the
    // community health agents (5) and 30 the other deductions (6).
    const int codigos[] = {29, 30, 31, 32, 35, 36, 33};
    for (int i = 0; i < 7; ++i)
        rreo(2024, codigos[i], i + 1, (i + 1) * 1000);
    auto linha = [](int codigo, int nivel, const char* valor) {
        LinhaAnexo l;
        l.codigo = codigo;
        l.nivel1 = nivel;
        l.valor = d(valor);
        l.meses.fill(n(-1));
        return l;
    };
    const std::vector<int> layout = {17, 18, 19, 29, 30, 20, 21, 22, 23, 24};
    const std::vector<std::vector<int>> chegadas = {{30, 29, 19}, {29, 19, 30}, {19, 30, 29}};
    for (const auto& ordem : chegadas) {
        SCOPED_TRACE(ordem[0]);
        std::vector<LinhaAnexo> limites = {linha(24, 8, "0"), linha(17, 1, "0"), linha(18, 2, "0")};
        for (int c : ordem)
            limites.push_back(linha(c, 3, c == 19 ? "4000" : c == 29 ? "5000" : "6000"));
        for (int c : {20, 21, 22, 23})
            limites.push_back(linha(c, c - 16, "0"));
        ContextoRclDetalhada c = ctx(2024);
        c.ordemLayout = layout;
        const RclDetalhada r = MONTA_RCL_DETALHADA(s_db->connection(), c, limites, despesa(), {}, {});
        ASSERT_EQ(r.linhas.size(), 10u);
        for (size_t pos = 0; pos < layout.size(); ++pos)
            EXPECT_EQ(r.linhas[pos].codigo, layout[pos]);
        // Each row's months come from the source its VALOR was taken from.
        for (size_t pos = 2; pos <= 4; ++pos)
            EXPECT_EQ(r.linhas[pos].meses[11].compare(fonte(int(pos + 2) * 1000, 12)), 0) << r.linhas[pos].codigo;
        for (size_t pos = 2; pos <= 4; ++pos)
            EXPECT_EQ(r.linhas[pos].valor.compare(n(int(pos + 2) * 1000)), 0);
    }
}
