#include <set>

#include "reports/personnel/FixturePessoal.h"
#include "reports/personnel/estados/LayoutsEstaduais.h"

using namespace volda;
using namespace volda::test;
using namespace volda::reports::pessoal;

namespace {

Decimal d(int v)
{
    return Decimal::fromInt(v);
}

// The fixture with a small MG chart of categories: two synthetic levels,
// five computed categories with movement and one without.
class EstadosTest : public PessoalTest {
protected:
    static void SetUpTestSuite()
    {
        PessoalTest::SetUpTestSuite();
        const char* const categorias[][3] = {
            {"3.1.00.00.00", "S", "PESSOAL E ENCARGOS SOCIAIS"}, {"3.1.90.00.00", "S", "APLICAÇÕES DIRETAS"},
            {"3.1.90.01.01", "A", "APOSENTADORIAS"},             {"3.1.90.05.01", "A", "SALÁRIO-FAMÍLIA"},
            {"3.1.90.11.01", "A", "VENCIMENTOS"},                {"3.1.90.13.01", "A", "FGTS"},
            {"3.1.90.92.11", "A", "DESPESAS DE EXERCÍCIOS ANTERIORES"},
            {"3.1.90.94.01", "A", "INDENIZAÇÕES"},               {"3.3.90.39.01", "A", "FORA DO ANEXO"},
        };
        // Pay from the health programme's resources (source 07, FONRO 9,
        // link 012/0001), liquidated in March; revenue of the withheld
        // income tax with a deduction recorded against it.
        const char* const extras[] = {
            "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FONTE_STN, FONCODIGO, FONRO, FONGRUPO) "
            "VALUES (20, 1, 'N', '1.500.0000', '07', '9', '1')",
            "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC, VINGRUPO, VINCODIGO) "
            "VALUES (65536, 65536, 20, '2024-03-01', 65536, '3.1.90.11.01', '012', '0001')",
            "INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (65536, 1, '2024-03-10', 65536)",
            "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (101, 1, '1113.03.1.01', 'N')",
            "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA) VALUES (102, 1, '9.1113.03.1.01', 'N')",
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (101, '2024-03-05', 300)",
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (102, '2024-03-06', -50, 101)",
        };
        for (const char* sql : extras)
            db().exec(QString::fromLatin1(sql));
        for (const auto& c : categorias)
            db().exec(QStringLiteral("INSERT INTO TABCATEC (CATEC, NOME, TIPO_CAT, VALIDO) VALUES ('%1', '%2', '%3', 'S')")
                          .arg(QString::fromLatin1(c[0]), QString::fromUtf8(c[2]), QString::fromLatin1(c[1])));
    }

    // A December run of the state layout of `uf`.
    static EstadoAnexoRgf1 estadoUf(const char* uf, int ano, const QString& escopo = QStringLiteral("C"),
                                    const QString& unidade = {}, const QString& tipoUg = {},
                                    const QString& mes = QStringLiteral("12"))
    {
        EstadoAnexoRgf1 e = estado(ano, escopo, unidade, tipoUg, mes);
        e.uf = QString::fromLatin1(uf);
        e.layoutStn = QStringLiteral("N");
        if (e.uf == QStringLiteral("MG"))
            e.categorias = estados::leCategoriasMg(db().connection(), nullptr);
        return e;
    }

    // Builds the rows, runs the current exercise's query of every computed
    // row (the fixture holds one exercise) and evaluates the sums.
    static LinhasAnexo calcula(const EstadoAnexoRgf1& e)
    {
        LinhasAnexo linhas;
        TDmMontaAnexoRgf1::SetLinhasRelatorio(e, linhas);
        const int mes = e.mes.toInt();
        for (LinhaAnexo& l : linhas.linhas()) {
            if (l.filtro != QStringLiteral("SQL"))
                continue;
            const auto r = executa(TDmMontaAnexoRgf1::GetFiltro(e, l.codigo, true, QStringLiteral("<="), e.mes));
            for (const auto& [m, v] : r) {
                if (!v)
                    continue;
                if (m == QStringLiteral("RE")) {
                    l.rnproc = *v;
                } else {
                    l.meses[static_cast<std::size_t>(11 - (mes - m.toInt()))] = *v;
                    l.total = l.total + *v;
                }
            }
        }
        TDmMontaAnexoRgf1::SetSomaLinhas(e, linhas);
        return linhas;
    }

    static Decimal marco(const LinhasAnexo& linhas, int codigo)
    {
        const LinhaAnexo* l = linhas.linha(codigo);
        return l ? l->meses[2] : Decimal::fromInt(-1);
    }
};

struct Layouts {
    const char* uf;
    int de;
    int ate;
};

const Layouts kLayouts[] = {{"GO", 2019, 2024}, {"MG", 2023, 2024}, {"RO", 2019, 2024},
                             {"MA", 2019, 2024}, {"PI", 2019, 2024}, {"TO", 2022, 2024}};

// The health programme's pay of the fixture (the commitment's amount).
// One state per test suite: each state's sweep runs as an entry of its own.
class EstadosUf : public EstadosTest, public ::testing::WithParamInterface<Layouts> {};

constexpr int kSaude = 65536;
constexpr int kIrrf = 300 - 50;

} // namespace

// Every state and exercise with a layout builds rows, and each computed
// row's query runs for both sides of the window and every kind of scope.
TEST_P(EstadosUf, EveryStateQueryRuns)
{
    const std::tuple<const char*, const char*, const char*> escopos[] = {
        {"C", "", ""}, {"E", "", ""}, {"L", "", ""}, {"UG", "2", "2"}, {"UG", "3", "8"}};
    for (const Layouts& l : {GetParam()}) {
        for (int ano = l.de; ano <= l.ate; ++ano) {
            for (const auto& [escopo, unidade, tipoUg] : escopos) {
                const EstadoAnexoRgf1 e = estadoUf(l.uf, ano, QString::fromLatin1(escopo), QString::fromLatin1(unidade),
                                                   QString::fromLatin1(tipoUg), QStringLiteral("05"));
                ASSERT_TRUE(TDmMontaAnexoRgf1::TemLayout(e)) << l.uf << ano;
                LinhasAnexo linhas;
                TDmMontaAnexoRgf1::SetLinhasRelatorio(e, linhas);
                int sql = 0;
                for (const LinhaAnexo& linha : linhas.linhas()) {
                    if (linha.filtro != QStringLiteral("SQL"))
                        continue;
                    ++sql;
                    for (const bool atual : {true, false}) {
                        SCOPED_TRACE(QStringLiteral("%1 %2 linha %3 %4 %5")
                                         .arg(QString::fromLatin1(l.uf))
                                         .arg(ano)
                                         .arg(linha.codigo)
                                         .arg(QString::fromLatin1(escopo))
                                         .arg(atual)
                                         .toStdString());
                        const ConsultaRgf1 q = TDmMontaAnexoRgf1::GetFiltro(
                            e, linha.codigo, atual, atual ? QStringLiteral("<=") : QStringLiteral(">="),
                            atual ? QStringLiteral("05") : QStringLiteral("06"));
                        ASSERT_FALSE(q.vazia());
                        EXPECT_NO_THROW(executa(q));
                    }
                }
                EXPECT_GT(sql, 4) << l.uf << ano;
                EXPECT_NO_THROW(TDmMontaAnexoRgf1::SetSomaLinhas(e, linhas));
            }
        }
    }
}

// A state flag without a court layout for the year computes nothing and
// says why; the national flag is unaffected by the entity's state.
TEST_F(EstadosTest, StateWithoutLayoutSaysSo)
{
    const struct {
        const char* uf;
        int ano;
    } semLayout[] = {{"MG", 2022}, {"GO", 2018}, {"AC", 2024}, {"", 2024}};
    for (const auto& c : semLayout) {
        const EstadoAnexoRgf1 e = estadoUf(c.uf, c.ano);
        EXPECT_FALSE(TDmMontaAnexoRgf1::TemLayout(e)) << c.uf << c.ano;
        LinhasAnexo linhas;
        TDmMontaAnexoRgf1::SetLinhasRelatorio(e, linhas);
        EXPECT_TRUE(linhas.linhas().empty());
        EXPECT_TRUE(TDmMontaAnexoRgf1::GetFiltro(e, 2, true, QStringLiteral("<="), QStringLiteral("12")).vazia());
        EXPECT_FALSE(TDmMontaAnexoRgf1::MotivoSemLayout(e).isEmpty());
    }
    EXPECT_TRUE(TDmMontaAnexoRgf1::MotivoSemLayout(estadoUf("MG", 2022))
                    .contains(QStringLiteral("Tribunal de Contas de MG")));
    EXPECT_TRUE(TDmMontaAnexoRgf1::MotivoSemLayout(estadoUf("", 2024)).contains(QStringLiteral("estado")));
    // A later exercise takes the court's last layout.
    for (const char* uf : {"GO", "MG", "TO", "RO", "PI", "MA"})
        EXPECT_TRUE(TDmMontaAnexoRgf1::TemLayout(estadoUf(uf, 2027))) << uf;
    EstadoAnexoRgf1 nacional = estadoUf("GO", 2024);
    nacional.layoutStn = QStringLiteral("S");
    LinhasAnexo linhas;
    TDmMontaAnexoRgf1::SetLinhasRelatorio(nacional, linhas);
    EXPECT_NE(linhas.linha(16), nullptr); // the national (III)
    EXPECT_TRUE(TDmMontaAnexoRgf1::MotivoSemLayout(nacional).isEmpty());
}

// GO: rows on the commitment's own category from 2022, on the national
// category before; the pension fund's retired count as inactive and again
// as paid from bound resources; earlier exercises only when assessed
// before the window.
TEST_F(EstadosTest, GoSumsOfKeyRows)
{
    const LinhasAnexo g = calcula(estadoUf("GO", 2024));
    const int ativos = PagaExecutivo + Patronal + AposentadoriaExecutivo + AposentadoriaCamara + DeaAnterior
        + DeaNoPeriodo + AgenteSaude + PagaUnidade + BeneficioB1 + PagaCamara + AposentadoriaUnidade + kSaude;
    const int fundo = AposentadoriaFundoExec + AposentadoriaFundoLeg + AposentadoriaVinculada;
    EXPECT_EQ(marco(g, 2), d(ativos));
    EXPECT_EQ(marco(g, 3), d(fundo));
    // The indemnity's own category is 3.3.90.39; the health programme's pay
    // is a deduction from 2023.
    EXPECT_EQ(marco(g, 6), d(kSaude));
    EXPECT_EQ(marco(g, 8), d(DeaAnterior));
    EXPECT_EQ(marco(g, 9), d(fundo));
    EXPECT_EQ(marco(g, 1), d(ativos + fundo));
    EXPECT_EQ(marco(g, 5), d(kSaude + DeaAnterior + fundo));
    EXPECT_EQ(marco(g, 10), d(ativos - DeaAnterior - kSaude));
    // May and July of the other commitments; the unpaid pay of April less
    // what was liquidated this year of last year's commitment (GO does
    // not set those apart, MG does).
    EXPECT_EQ(g.linha(2)->total, d(ativos + 1000 + 700));
    EXPECT_EQ(g.linha(2)->rnproc, d(4000 - 700));
    EXPECT_EQ(g.linha(1)->rnproc, d(4000 - 700));
    ASSERT_NE(g.linha(18), nullptr);
    EXPECT_EQ(g.linha(18)->nivel1, 5);
    EXPECT_EQ(g.linha(12)->nivel1, 6);

    // 2020: the national category makes row 6 count the indemnity; row 9
    // takes the pension scheme's sources only (none in the fixture).
    const LinhasAnexo g20 = calcula(estadoUf("GO", 2020));
    EXPECT_EQ(marco(g20, 6), d(IndenizacaoStn));
    EXPECT_EQ(marco(calcula(estadoUf("GO", 2022)), 6), d(0));
    EXPECT_EQ(marco(g20, 9), d(0));
    EXPECT_EQ(g20.linha(18), nullptr);
    EXPECT_EQ(g20.linha(12)->nivel1, 4);

    // Executive scope: the chamber's pay and retired drop out.
    const LinhasAnexo ge = calcula(estadoUf("GO", 2023, QStringLiteral("E")));
    EXPECT_EQ(marco(ge, 2), d(ativos - AposentadoriaCamara - PagaCamara));
    // A window from June of last year: the earlier-exercise expense of
    // August 2023 is inside it.
    const LinhasAnexo gm = calcula(estadoUf("GO", 2024, QStringLiteral("C"), {}, {}, QStringLiteral("05")));
    EXPECT_EQ(gm.linha(8)->meses[9], d(0));
}

// GO 2019, previous exercise's months: row 9 counts the fund's retired for
// the consolidated scope and nothing for the chamber.
TEST_F(EstadosTest, Go2019InactiveWithBoundResourcesByScope)
{
    const auto consolidado = executa(TDmMontaAnexoRgf1::GetFiltro(estadoUf("GO", 2019), 9, false,
                                                                  QStringLiteral(">="), QStringLiteral("01")));
    EXPECT_EQ(consolidado.at(QStringLiteral("03")), d(AposentadoriaFundoExec + AposentadoriaFundoLeg
                                                       + AposentadoriaVinculada));
    const auto camara = executa(TDmMontaAnexoRgf1::GetFiltro(estadoUf("GO", 2019, QStringLiteral("L")), 9, false,
                                                             QStringLiteral(">="), QStringLiteral("01")));
    EXPECT_EQ(camara.count(QStringLiteral("03")), 0u);
}

// MG: one row per category of the chart, synthetic categories summing the
// computed rows of their prefix, rows without movement dropped, the total
// less the fund's retired paid from bound resources.
TEST_F(EstadosTest, MgRowsFromTheChartOfCategories)
{
    const EstadoAnexoRgf1 e = estadoUf("MG", 2024);
    ASSERT_EQ(e.categorias.size(), 8u); // 3.3.90.39 is not personnel
    EXPECT_EQ(e.categorias[0].filtro, QStringLiteral("3.1"));
    EXPECT_EQ(e.categorias[1].filtro, QStringLiteral("3.1.90"));
    EXPECT_EQ(e.categorias[2].filtro, QStringLiteral("SQL"));
    EXPECT_TRUE(e.categorias[0].nome.endsWith(QStringLiteral("(I)")));
    EXPECT_TRUE(e.categorias[2].nome.startsWith(QStringLiteral("    3.1.90.01.01 - ")));

    const LinhasAnexo g = calcula(e);
    auto porCategoria = [&](const char* catec) -> const LinhaAnexo* {
        for (const LinhaAnexo& l : g.linhas()) {
            if (l.tipoRelatorio == QStringLiteral("DESPESA") && l.descricao.trimmed().startsWith(QLatin1String(catec)))
                return &l;
        }
        return nullptr;
    };
    const int aposentadorias = AposentadoriaExecutivo + AposentadoriaFundoExec + AposentadoriaFundoLeg
        + AposentadoriaCamara + AposentadoriaUnidade + AposentadoriaVinculada;
    const int vencimentos = PagaExecutivo + AgenteSaude + PagaUnidade + PagaCamara + kSaude;
    const int pessoal = aposentadorias + BeneficioB1 + vencimentos + Patronal + DeaAnterior + DeaNoPeriodo;
    ASSERT_NE(porCategoria("3.1.90.01.01"), nullptr);
    EXPECT_EQ(porCategoria("3.1.90.01.01")->meses[2], d(aposentadorias));
    EXPECT_EQ(porCategoria("3.1.90.11.01")->total, d(vencimentos + 1000 + 700));
    EXPECT_EQ(porCategoria("3.1.90.00.00")->meses[2], d(pessoal));
    EXPECT_EQ(porCategoria("3.1.00.00.00")->meses[2], d(pessoal));
    EXPECT_EQ(porCategoria("3.1.90.94.01"), nullptr); // no movement: dropped
    EXPECT_EQ(marco(g, 1000), d(pessoal));
    EXPECT_EQ(g.linha(1000)->rnproc, d(4000));
    EXPECT_EQ(marco(g, 1001), d(AposentadoriaVinculada));
    EXPECT_EQ(g.linha(1002), nullptr);
    EXPECT_EQ(marco(g, 1006), d(AposentadoriaVinculada));
    EXPECT_EQ(marco(g, 1007), d(pessoal - AposentadoriaVinculada));
    EXPECT_NE(g.linha(0), nullptr);  // the month row stays
    EXPECT_NE(g.linha(24), nullptr); // and the limit rows

    // The chamber: the fund's legislative share with its own complement,
    // whatever entity the run chose; 2023 reads fixed categories instead.
    const auto camara = executa(TDmMontaAnexoRgf1::GetFiltro(estadoUf("MG", 2024, QStringLiteral("L")), 1001, true,
                                                             QStringLiteral("<="), QStringLiteral("12")));
    EXPECT_EQ(camara.count(QStringLiteral("03")), 0u);
    const auto mg23 = executa(TDmMontaAnexoRgf1::GetFiltro(estadoUf("MG", 2023), 1001, true, QStringLiteral("<="),
                                                           QStringLiteral("12")));
    EXPECT_EQ(mg23.at(QStringLiteral("03")), d(aposentadorias + BeneficioB1));
}

// RO, MA and PI: the national expense rows of 2020 with the courts' own
// deductions; RO's follow their switches, from 2021 only for the previous
// exercise's months.
TEST_F(EstadosTest, RoMaPiDeductions)
{
    EstadoAnexoRgf1 ro = estadoUf("RO", 2020);
    ro.irrf = QStringLiteral("S");
    ro.pacs = QStringLiteral("S");
    ro.verbas = QStringLiteral("S");
    const LinhasAnexo r = calcula(ro);
    // Indemnity (national 3.1.90.94), withheld tax net of its deduction,
    // health programme's pay; the earlier-exercise expense of the fixture
    // was assessed after January 2020, inside the window.
    EXPECT_EQ(marco(r, 12), d(IndenizacaoStn));
    EXPECT_EQ(marco(r, 14), d(0));
    EXPECT_EQ(marco(r, 16), d(kIrrf));
    EXPECT_EQ(marco(r, 17), d(kSaude));
    EXPECT_EQ(marco(r, 18), d(0));
    EXPECT_EQ(marco(r, 11), d(IndenizacaoStn + kIrrf + kSaude));
    EXPECT_EQ(marco(r, 19), marco(r, 1) - marco(r, 11));
    EXPECT_EQ(r.linha(16)->rnproc, d(0)); // a revenue row carries no unpaid commitments
    ASSERT_NE(r.linha(20), nullptr);
    EXPECT_EQ(r.linha(20)->tipoRelatorio, QStringLiteral("RCL"));
    ASSERT_NE(r.linha(28), nullptr);
    EXPECT_EQ(r.linha(28)->filtro, QStringLiteral("MANUAL"));

    // Switches off: nothing.
    const LinhasAnexo desligado = calcula(estadoUf("RO", 2020));
    EXPECT_EQ(marco(desligado, 16), d(0));
    EXPECT_EQ(marco(desligado, 17), d(0));

    // 2024: the current exercise's months never take them, last year's do.
    EstadoAnexoRgf1 ro24 = estadoUf("RO", 2024);
    ro24.irrf = QStringLiteral("S");
    ro24.pacs = QStringLiteral("S");
    EXPECT_EQ(marco(calcula(ro24), 16), d(0));
    const auto anterior = executa(TDmMontaAnexoRgf1::GetFiltro(ro24, 16, false, QStringLiteral(">="), QStringLiteral("01")));
    EXPECT_EQ(anterior.at(QStringLiteral("03")), d(kIrrf));
    // PACS read from revenue: the revenue allocations of the fixture have
    // no such source.
    ro24.pacsReDesp = QStringLiteral("R");
    const auto receita = executa(TDmMontaAnexoRgf1::GetFiltro(ro24, 17, false, QStringLiteral(">="), QStringLiteral("01")));
    EXPECT_EQ(receita.count(QStringLiteral("03")), 0u);
    EXPECT_EQ(receita.at(QStringLiteral("RE")), d(0));

    // 2019: last year's PACS months from the link list of 2018.
    EstadoAnexoRgf1 ro19 = estadoUf("RO", 2019);
    ro19.pacs = QStringLiteral("S");
    ro19.vinculosPacs2018 = {QStringLiteral("012%")};
    EXPECT_EQ(executa(TDmMontaAnexoRgf1::GetFiltro(ro19, 17, true, QStringLiteral("<="), QStringLiteral("12")))
                  .at(QStringLiteral("03")),
              d(kSaude));
    EXPECT_TRUE(executa(TDmMontaAnexoRgf1::GetFiltro(ro19, 17, false, QStringLiteral(">="), QStringLiteral("01")))
                    .count(QStringLiteral("03"))
                == 0u); // the allocation has no link: only the commitment has

    const LinhasAnexo ma = calcula(estadoUf("MA", 2024));
    EXPECT_EQ(marco(ma, 16), d(kIrrf));
    EXPECT_EQ(marco(ma, 11), d(IndenizacaoStn + DeaAnterior + kIrrf));
    EXPECT_EQ(marco(ma, 17), marco(ma, 1) - marco(ma, 11));
    EXPECT_EQ(ma.linha(18)->descricao, QStringLiteral("RECEITA CORRENTE LÍQUIDA - RCL (IV)"));

    EstadoAnexoRgf1 pi = estadoUf("PI", 2022);
    EXPECT_EQ(marco(calcula(pi), 16), d(0)); // no link list: nothing
    pi.vinculosPiNovo = {QStringLiteral("012")};
    const LinhasAnexo p = calcula(pi);
    EXPECT_EQ(marco(p, 16), d(kSaude));
    EXPECT_EQ(marco(p, 17), marco(p, 1) - marco(p, 11));

    // 2019 lists: the national 2019 revenue rows renumbered after (III).
    const LinhasAnexo ma19 = calcula(estadoUf("MA", 2019));
    ASSERT_NE(ma19.linha(24), nullptr);
    EXPECT_EQ(ma19.linha(24)->nivel1, 7);
    EXPECT_EQ(ma19.linha(25), nullptr);
}

// RO 2019, PACS read from revenue, last year's months: without the stored
// link list of 2018 the row takes nothing, and its query still runs (it
// used to name the commitment's category in the revenue query); with the
// list, the revenue allocations of those links.
TEST_F(EstadosTest, RoPacsRevenueWithoutLinkListTakesNothing)
{
    EstadoAnexoRgf1 ro19 = estadoUf("RO", 2019);
    ro19.pacs = QStringLiteral("S");
    ro19.pacsReDesp = QStringLiteral("R");
    const ConsultaRgf1 semLista = TDmMontaAnexoRgf1::GetFiltro(ro19, 17, false, QStringLiteral(">="), QStringLiteral("01"));
    EXPECT_TRUE(semLista.sql.contains(QStringLiteral("(Y.CODRE LIKE '-1%')")));
    std::map<QString, std::optional<Decimal>> r;
    ASSERT_NO_THROW(r = executa(semLista));
    EXPECT_EQ(r.count(QStringLiteral("03")), 0u);

    ro19.vinculosPacs2018 = {QStringLiteral("012")};
    const ConsultaRgf1 comLista = TDmMontaAnexoRgf1::GetFiltro(ro19, 17, false, QStringLiteral(">="), QStringLiteral("01"));
    EXPECT_TRUE(comLista.sql.contains(QStringLiteral("(Y.VINGRUPO||Y.VINCODIGO LIKE '012%')")));
    EXPECT_TRUE(comLista.sql.contains(QStringLiteral("(X.VINGRUPO||X.VINCODIGO LIKE '012%')")));
    EXPECT_NO_THROW(executa(comLista));
}

// TO: the national rows and sums with its own category conditions; the
// chamber counts the fund's legislative retired, none in the fixture.
TEST_F(EstadosTest, ToSumsOfKeyRows)
{
    const LinhasAnexo t = calcula(estadoUf("TO", 2024));
    const int pagamentos = PagaExecutivo + AgenteSaude + PagaUnidade + PagaCamara + kSaude + DeaAnterior + DeaNoPeriodo;
    const int aposentadorias = AposentadoriaExecutivo + AposentadoriaFundoExec + AposentadoriaFundoLeg
        + AposentadoriaCamara + AposentadoriaUnidade + AposentadoriaVinculada;
    EXPECT_EQ(marco(t, 3), d(pagamentos));
    EXPECT_EQ(marco(t, 4), d(Patronal));
    EXPECT_EQ(marco(t, 7), d(aposentadorias));
    EXPECT_EQ(marco(t, 25), d(700 + 300 + 50));
    EXPECT_EQ(marco(t, 14), d(DeaAnterior));
    EXPECT_EQ(marco(t, 15), d(AposentadoriaVinculada));
    EXPECT_EQ(marco(t, 1), d(pagamentos + Patronal + aposentadorias + 1050));
    EXPECT_EQ(marco(t, 16), d(pagamentos + Patronal + aposentadorias + 1050 - DeaAnterior - AposentadoriaVinculada));

    const LinhasAnexo l = calcula(estadoUf("TO", 2024, QStringLiteral("L")));
    EXPECT_EQ(marco(l, 15), d(0));
    EXPECT_EQ(marco(l, 25), d(300)); // the chamber's entity condition still holds

    EXPECT_FALSE(TDmMontaAnexoRgf1::TemLayout(estadoUf("TO", 2021)));
}

// The preparation of a state layout: RO's switches from PARAMSTN, PI's
// link list required.
TEST_F(EstadosTest, StateParametersBeforeTheRows)
{
    db().exec(QStringLiteral("INSERT INTO PARAMSTN (IRRF, PACS, PACS_RE_DESP) VALUES ('S', 'N', 'R')"));
    EstadoAnexoRgf1 ro = estadoUf("RO", 2024);
    EXPECT_TRUE(estados::preparaEstado(ro, db().connection(), nullptr).isEmpty());
    EXPECT_EQ(ro.irrf, QStringLiteral("S"));
    EXPECT_EQ(ro.pacs, QStringLiteral("N"));
    EXPECT_EQ(ro.pacsReDesp, QStringLiteral("R"));
    db().exec(QStringLiteral("DELETE FROM PARAMSTN"));

    EstadoAnexoRgf1 pi = estadoUf("PI", 2024);
    EXPECT_TRUE(estados::preparaEstado(pi, db().connection(), nullptr).contains(QStringLiteral("Piauí")));
}

INSTANTIATE_TEST_SUITE_P(GO, EstadosUf, ::testing::Values(kLayouts[0]));
INSTANTIATE_TEST_SUITE_P(MG, EstadosUf, ::testing::Values(kLayouts[1]));
INSTANTIATE_TEST_SUITE_P(RO, EstadosUf, ::testing::Values(kLayouts[2]));
INSTANTIATE_TEST_SUITE_P(MA, EstadosUf, ::testing::Values(kLayouts[3]));
INSTANTIATE_TEST_SUITE_P(PI, EstadosUf, ::testing::Values(kLayouts[4]));
INSTANTIATE_TEST_SUITE_P(TO, EstadosUf, ::testing::Values(kLayouts[5]));
