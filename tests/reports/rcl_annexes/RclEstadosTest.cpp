#include <gtest/gtest.h>

#include <memory>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "reports/rcl_annexes/TDM_RREO_ANEXO3.h"
#include "reports/rcl_annexes/TDmMontaAnexo3.h"
#include "reports/rcl_annexes/estados/LayoutsRclEstados.h"
#include "support/FixtureDatabase.h"
#include "support/RecordingMessageDialogs.h"

using namespace volda;
using namespace volda::reports::rcl;

namespace {

Decimal d(const char* t)
{
    return *Decimal::parse(QString::fromLatin1(t));
}

// December of a small municipality: IPTU in the new (1112.50) and the old
// chart (1118.01.1) with a deduction of the new one, FPM in both charts
// with its FUNDEB deduction, the pension fund's contribution (entity of
// type 8), a compensation, and a FUNDEB transfer of resource 0031 whose
// origin is 175801 (coded outside every revenue row).
class RclEstadosTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = std::make_unique<test::FixtureDatabase>();
        auto& db = *s_db;
        db.exec(QStringLiteral("INSERT INTO CADCLI (EMPRESA, MEXER, EST, CLNT1) VALUES (1, '2024', 'SP', 'MUNICIPIO')"));
        db.exec(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 1)"));
        db.exec(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'RPPS', 8)"));
        struct Conta { int ficha, empresa; const char* codre; const char* foncodigo; };
        const Conta contas[] = {
            {1, 1, "1112.50.0.1.00", "0001"}, {2, 1, "1118.01.1.1.00", "0001"}, {3, 1, "1711.51.1.1.00", "0001"},
            {4, 1, "1718.01.2.1.00", "0001"}, {5, 1, "9517.51.1.1.00", "0001"}, {6, 1, "9112.50.0.1.00", "0001"},
            {7, 2, "1218.01.1.1.00", "0001"}, {8, 1, "1990.03.1.1.00", "0001"}, {9, 1, "7999.01.0.0.00", "0031"},
        };
        for (const Conta& c : contas) {
            db.exec(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE, TIPO, CODRE_ORIGEM) VALUES ('%1', 'CONTA', 'A', %2)")
                        .arg(QString::fromLatin1(c.codre),
                             c.ficha == 9 ? QStringLiteral("'1758.01.0.0.00'") : QStringLiteral("NULL")));
            db.exec(QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, TOTOR, FONCODIGO) "
                                   "VALUES (%1, %2, '%3', 'N', 100, '%4')")
                        .arg(c.ficha)
                        .arg(c.empresa)
                        .arg(QString::fromLatin1(c.codre), QString::fromLatin1(c.foncodigo)));
        }
        db.exec(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE, TIPO, CODRENUMERO) "
                               "VALUES ('1758.01.0.0.00', 'ORIGEM FUNDEB', 'S', '175801000000')"));
        const std::tuple<int, const char*, int> lancamentos[] = {
            {1, "1000.00", 0}, {2, "300.00", 0}, {3, "5000.00", 0}, {4, "2000.00", 0}, {5, "-1000.00", 3},
            {6, "-100.00", 1}, {7, "400.00", 0}, {8, "50.00", 0},   {9, "600.00", 0},
        };
        for (const auto& [ficha, valor, deduz] : lancamentos) {
            db.exec(QStringLiteral("INSERT INTO RECEIT (FICHA, DTLAN, DTREC, VAREC, FICHADEDUZ) "
                                   "VALUES (%1, '2024-12-10', '2024-12-10', %2, %3)")
                        .arg(ficha)
                        .arg(QString::fromLatin1(valor), deduz ? QString::number(deduz) : QStringLiteral("NULL")));
        }
        // A liquidated personnel expense of a PACS resource (RO from the
        // expense side), and a negative entry of an RD commitment.
        db.exec(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, FONCODIGO, FONRO, EXTRA, DOTAC) "
                               "VALUES (1, 1, '07', '9', 'N', 1000)"));
    }
    static void TearDownTestSuite() { s_db.reset(); }

    static ContextoMontagem ctx(const char* uf, int ano)
    {
        ContextoMontagem c;
        c.anoExercicio = ano;
        c.layoutStn = QStringLiteral("N");
        c.uf = QString::fromLatin1(uf);
        return c;
    }

    // December of the current exercise of every computed row (with the
    // sign row negated), then the layout's sums.
    static LinhasAnexo calcula(const ContextoMontagem& c)
    {
        LinhasAnexo l({QStringLiteral("12"), QString(), c.anoExercicio, c.layoutStn});
        TDmMontaAnexo3::SetLinhasRelatorio(c, l);
        for (LinhaAnexo& x : l.linhas()) {
            if (x.filtro != QStringLiteral("SQL"))
                continue;
            const auto q = TDmMontaAnexo3::GetFiltro(c, x.codigo, true, QStringLiteral("<="));
            EXPECT_TRUE(q.has_value());
            if (!q)
                continue;
            const Decimal v = dezembro(q->sql);
            x.meses[11] = x.codigo == TDmMontaAnexo3::IndiceRestos(c) ? -v : v;
            x.total = x.meses[11];
        }
        TDmMontaAnexo3::SetSomaLinhas(c, l);
        return l;
    }

    static Decimal dezembro(const QString& sql, int mes = 12)
    {
        db::Transaction tr(s_db->connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, sql);
        st.bind(QStringLiteral("MES"), mes);
        st.open();
        Decimal v;
        while (st.next()) {
            if (!st.text(QStringLiteral("MES")).trimmed().isEmpty())
                v += st.decimal(QStringLiteral("VALOR"));
        }
        return v;
    }

    static inline std::unique_ptr<test::FixtureDatabase> s_db;
};

// Rows of each layout, the month row included.
int linhasEsperadas(const char* uf, int ano)
{
    const QString u = QString::fromLatin1(uf);
    if (u == "SP")
        return ano == 2019 ? 16 : ano <= 2021 ? 20 : 21;
    if (u == "RO")
        return ano == 2019 ? 32 : 36;
    if (u == "PI")
        return ano == 2019 ? 31 : 35;
    if (u == "GO")
        return ano <= 2021 ? 28 : ano == 2022 ? 33 : ano == 2023 ? 36 : 35;
    return 22; // RS
}

} // namespace

TEST_F(RclEstadosTest, EveryStateLayoutAndExerciseBuildsItsRowsAndItsQueriesRun)
{
    const char* ufs[] = {"SP", "RO", "GO", "PI", "RS"};
    for (const char* uf : ufs) {
        for (int ano = 2019; ano <= 2024; ++ano) {
            ContextoMontagem c = ctx(uf, ano);
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(uf)).arg(ano).toStdString());
            ASSERT_TRUE(TDmMontaAnexo3::TemLayout(c));
            LinhasAnexo l({QStringLiteral("05"), QString(), ano, QStringLiteral("N")});
            TDmMontaAnexo3::SetLinhasRelatorio(c, l);
            ASSERT_FALSE(l.linhas().empty());
            EXPECT_EQ(l.linhas().back().codigo, 0);
            EXPECT_EQ(l.linhas().back().filtro, QStringLiteral("MES"));
            EXPECT_EQ(int(l.linhas().size()), linhasEsperadas(uf, ano));
            const QString uff = QString::fromLatin1(uf);
            const bool semConsultas = ano >= 2022 && (uff == "RO" || uff == "PI" || uff == "RS");
            EXPECT_EQ(TDmMontaAnexo3::TemConsultas(c), !semConsultas);
            if (semConsultas) {
                EXPECT_FALSE(estados::motivoSemConsultas(c).isEmpty());
                EXPECT_FALSE(TDmMontaAnexo3::GetFiltro(c, 3, true, QStringLiteral("<=")).has_value());
                continue;
            }
            // Both passes, and for RO and PI the rows their parameters
            // switch (IRRF, PACS from revenue or expense, link lists).
            std::vector<ContextoMontagem> variantes{c};
            if (uff == "RO") {
                ContextoMontagem v = c;
                v.irrfRO = v.pacsRO = QStringLiteral("S");
                v.filtroPacsRO = estados::filtroVinculos(QStringLiteral("012001;013"));
                variantes.push_back(v);
                v.pacsReDespRO = QStringLiteral("D");
                variantes.push_back(v);
            }
            if (uff == "PI") {
                ContextoMontagem v = c;
                v.filtroPacsPI = v.filtroPacsPIAnterior = estados::filtroVinculos(QStringLiteral("012001; 0O'1"));
                variantes.push_back(v);
            }
            for (const ContextoMontagem& v : variantes) {
                for (const LinhaAnexo& x : l.linhas()) {
                    if (x.filtro != QStringLiteral("SQL"))
                        continue;
                    for (const bool atual : {true, false}) {
                        const auto q = TDmMontaAnexo3::GetFiltro(v, x.codigo, atual, atual ? "<=" : ">=");
                        ASSERT_TRUE(q.has_value()) << x.codigo;
                        EXPECT_NO_THROW(dezembro(q->sql, atual ? 5 : 6)) << x.codigo << " " << q->sql.toStdString();
                    }
                }
                EXPECT_NO_THROW(TDmMontaAnexo3::SetSomaLinhas(v, l));
            }
        }
    }
    // Another state, or an exercise before the tables, has no layout; a
    // later exercise takes the last layout year's.
    EXPECT_FALSE(TDmMontaAnexo3::TemLayout(ctx("SC", 2024)));
    EXPECT_FALSE(TDmMontaAnexo3::TemLayout(ctx("SP", 2018)));
    EXPECT_TRUE(TDmMontaAnexo3::TemLayout(ctx("SP", 2027)));
}

// Hand-worked December: receipts 1112.50 1000 (deduction -100), 1118.01.1
// 300, 1711.51 5000 (FUNDEB deduction -1000), 1718.01.2 2000, 1218.01 400
// (pension fund), 1990.03.1 50, FUNDEB transfer 600.
TEST_F(RclEstadosTest, KeyRowsOfEachLayoutAndExerciseMatchTheFiguresWorkedByHand)
{
    struct Caso {
        const char* uf;
        int ano;
        std::vector<std::pair<int, const char*>> linhas;
    };
    const Caso casos[] = {
        // SP: tax 1300 - 100; transfers 7000; deductions pension, compensation, FUNDEB (sign row).
        {"SP", 2019, {{1, "1200"}, {7, "7000"}, {9, "8650"}, {10, "400"}, {11, "50"}, {13, "1000"}, {14, "1450"}, {15, "7200"}}},
        {"SP", 2020, {{1, "8650"}, {11, "400"}, {12, "50"}, {14, "1000"}, {10, "1450"}, {15, "7200"}, {19, "7200"}}},
        {"SP", 2021, {{1, "8650"}, {10, "1450"}, {19, "7200"}}},
        // From 2022 the pension rows take the 1215 and 1999.03 codes.
        {"SP", 2022, {{3, "400"}, {11, "0"}, {12, "0"}, {10, "1000"}, {15, "7650"}, {19, "7650"}}},
        {"SP", 2023, {{1, "8650"}, {10, "1000"}, {19, "7650"}}},
        {"SP", 2024, {{2, "1200"}, {8, "7000"}, {9, "50"}, {14, "1000"}, {19, "7650"}}},
        // RO: IRRF row without the switch takes 1990.03 in 2020 only.
        {"RO", 2019, {{3, "300"}, {7, "900"}, {16, "2000"}, {23, "5000"}, {1, "8650"}, {28, "1000"}, {29, "0"}, {25, "1450"}, {31, "7200"}}},
        {"RO", 2020, {{3, "300"}, {7, "900"}, {8, "400"}, {29, "50"}, {30, "0"}, {25, "1500"}, {31, "7150"}, {35, "7150"}}},
        {"RO", 2021, {{3, "300"}, {29, "0"}, {25, "1450"}, {31, "7200"}, {35, "7200"}}},
        {"PI", 2019, {{2, "1200"}, {8, "400"}, {27, "50"}, {29, "0"}, {25, "1450"}, {30, "7200"}}},
        {"PI", 2020, {{2, "1200"}, {16, "2000"}, {23, "5000"}, {27, "50"}, {25, "1450"}, {30, "7200"}, {34, "7200"}}},
        {"PI", 2021, {{1, "8650"}, {30, "7200"}, {34, "7200"}}},
        // GO: old chart to 2021, new chart from 2022.
        {"GO", 2019, {{7, "900"}, {13, "7000"}, {1, "8650"}, {24, "400"}, {26, "1000"}, {23, "1450"}, {27, "7200"}}},
        {"GO", 2020, {{3, "300"}, {13, "7000"}, {24, "400"}, {27, "7200"}}},
        {"GO", 2021, {{27, "7200"}}},
        {"GO", 2022, {{3, "900"}, {7, "300"}, {14, "5000"}, {21, "2000"}, {24, "0"}, {23, "1000"}, {27, "7650"}, {31, "7650"}}},
        {"GO", 2023, {{3, "900"}, {14, "5000"}, {9, "0"}, {1, "8650"}, {23, "1000"}, {31, "7650"}}},
        {"GO", 2024, {{3, "900"}, {7, "300"}, {14, "5000"}, {1, "8650"}, {26, "1000"}, {27, "7650"}, {31, "7650"}}},
        // RS: gross 8750, deductions of revenue -1100, pension 400, FUNDEB result 600.
        {"RS", 2019, {{1, "8750"}, {2, "-1100"}, {3, "400"}, {50, "7250"}, {51, "600"}, {52, "6650"}, {54, "6650"}}},
        {"RS", 2020, {{1, "8750"}, {2, "-1100"}, {50, "7250"}, {51, "600"}, {52, "6650"}, {53, "0"}, {54, "6650"}}},
        {"RS", 2021, {{5, "0"}, {50, "7250"}, {54, "6650"}}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(caso.uf)).arg(caso.ano).toStdString());
        const LinhasAnexo l = calcula(ctx(caso.uf, caso.ano));
        for (const auto& [codigo, valor] : caso.linhas) {
            const LinhaAnexo* x = l.linha(codigo);
            ASSERT_NE(x, nullptr) << codigo;
            EXPECT_EQ(x->meses[11], d(valor)) << "row " << codigo;
        }
    }
}

TEST_F(RclEstadosTest, RoSwitchesTurnTheIrrfAndPacsRowsOn)
{
    ContextoMontagem c = ctx("RO", 2020);
    c.irrfRO = QStringLiteral("S");
    // IRRF of the active staff: no 1113.03.1 receipt, so the row is 0 and
    // the compensation no longer counts twice.
    EXPECT_EQ(calcula(c).linha(31)->meses[11], d("7200"));
    // The GO layouts of 2024 have no row 18; its sums still name it.
    const LinhasAnexo go = calcula(ctx("GO", 2024));
    EXPECT_EQ(go.linha(18), nullptr);
    EXPECT_EQ(go.linha(13)->meses[11], d("7000"));
}

TEST_F(RclEstadosTest, LinkListsAreQuotedAndAnEmptyListMatchesNothing)
{
    EXPECT_EQ(estados::filtroVinculos(QStringLiteral(" 012001; ;o'1 ")),
              QStringLiteral(" AND (((Y.VINGRUPO||Y.VINCODIGO) like '012001%') OR ((Y.VINGRUPO||Y.VINCODIGO) like 'O''1%'))"));
    EXPECT_TRUE(estados::filtroVinculos(QStringLiteral(" ; ")).isEmpty());
    ContextoMontagem c = ctx("PI", 2020);
    const auto q = TDmMontaAnexo3::GetFiltro(c, 29, true, QStringLiteral("<="));
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(dezembro(q->sql), Decimal());
}

TEST_F(RclEstadosTest, TheModuleRefusesLayoutsWithoutQueriesAndPiWithoutItsLinkList)
{
    test::RecordingMessageDialogs dialogos;
    QStringList erros;
    auto calculaModulo = [&](const char* uf, const char* ano) {
        s_db->exec(QStringLiteral("UPDATE CADCLI SET EST = '%1', MEXER = '%2'").arg(QString::fromLatin1(uf), QString::fromLatin1(ano)));
        OpcoesAnexo3 o;
        o.mes = QStringLiteral("12");
        o.layoutStn = QStringLiteral("N");
        TDM_RREO_ANEXO3 m(DependenciasAnexo3{s_db->connection(), [] { return nullptr; }, dialogos,
                                             [&](const QString& t) { erros << t; }, 1},
                          o);
        const bool ok = m.CALCULA_ANEXO3(false, QString(), true);
        return std::make_pair(ok, m.cdsGeral().linha(15) ? m.cdsGeral().linha(15)->total : Decimal::fromInt(-1));
    };
    EXPECT_FALSE(calculaModulo("RO", "2022").first);
    ASSERT_FALSE(dialogos.texts().isEmpty());
    EXPECT_TRUE(dialogos.texts().last().contains(QStringLiteral("não tem consultas"))) << dialogos.texts().last().toStdString();
    EXPECT_FALSE(calculaModulo("PI", "2020").first);
    EXPECT_TRUE(dialogos.texts().last().contains(QStringLiteral("PAC/PSF")));
    // SP of 2024 through the module: the FUNDEB deduction (row 14) is the
    // sign row, so the current net revenue (row 15) is 8650 - 1000.
    const auto sp = calculaModulo("SP", "2024");
    EXPECT_TRUE(sp.first) << erros.join('\n').toStdString();
    EXPECT_EQ(sp.second, d("7650"));
    s_db->exec(QStringLiteral("UPDATE CADCLI SET EST = 'SP', MEXER = '2024'"));
}

// RO's preparation reads its switches from PARAMSTN: with IRRF "S" row 29
// counts the active staff's IRRF (none here), without it the 2020 layout
// puts the 1990.03 receipts there, which then count as a deduction twice.
TEST_F(RclEstadosTest, RoPreparationReadsItsSwitchesFromTheParameters)
{
    test::RecordingMessageDialogs dialogos;
    s_db->exec(QStringLiteral("UPDATE CADCLI SET EST = 'RO', MEXER = '2020'"));
    s_db->exec(QStringLiteral("INSERT INTO PARAMSTN (DIG_EX_ANT, IRRF, PACS) VALUES ('N', 'S', 'N')"));
    auto rcl = [&]() {
        OpcoesAnexo3 o;
        o.mes = QStringLiteral("12");
        o.layoutStn = QStringLiteral("N");
        TDM_RREO_ANEXO3 m(DependenciasAnexo3{s_db->connection(), [] { return nullptr; }, dialogos, {}, 1}, o);
        EXPECT_TRUE(m.CALCULA_ANEXO3(false, QString(), true));
        return std::make_pair(m.cdsGeral().linha(29)->total, m.cdsGeral().linha(31)->total);
    };
    EXPECT_EQ(rcl(), std::make_pair(Decimal(), d("7200")));
    s_db->exec(QStringLiteral("UPDATE PARAMSTN SET IRRF = 'N'"));
    EXPECT_EQ(rcl(), std::make_pair(d("50"), d("7150")));
    s_db->exec(QStringLiteral("DELETE FROM PARAMSTN"));
    s_db->exec(QStringLiteral("UPDATE CADCLI SET EST = 'SP', MEXER = '2024'"));
}
