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

const Layouts kLayouts[] = {{"GO", 2019, 2024}, {"MG", 2023, 2024}};

} // namespace

// Every state and exercise with a layout builds rows, and each computed
// row's query runs for both sides of the window and every kind of scope.
TEST_F(EstadosTest, EveryStateQueryRuns)
{
    const std::tuple<const char*, const char*, const char*> escopos[] = {
        {"C", "", ""}, {"E", "", ""}, {"L", "", ""}, {"UG", "2", "2"}, {"UG", "3", "8"}};
    for (const Layouts& l : kLayouts) {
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
    } semLayout[] = {{"MG", 2022}, {"GO", 2018}, {"GO", 2025}, {"AC", 2024}, {"", 2024}};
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
        + DeaNoPeriodo + AgenteSaude + PagaUnidade + BeneficioB1 + PagaCamara + AposentadoriaUnidade;
    const int fundo = AposentadoriaFundoExec + AposentadoriaFundoLeg + AposentadoriaVinculada;
    EXPECT_EQ(marco(g, 2), d(ativos));
    EXPECT_EQ(marco(g, 3), d(fundo));
    EXPECT_EQ(marco(g, 6), d(0)); // own category 3.3.90.39: not an indemnity
    EXPECT_EQ(marco(g, 8), d(DeaAnterior));
    EXPECT_EQ(marco(g, 9), d(fundo));
    EXPECT_EQ(marco(g, 1), d(ativos + fundo));
    EXPECT_EQ(marco(g, 5), d(DeaAnterior + fundo));
    EXPECT_EQ(marco(g, 10), d(ativos - DeaAnterior));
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
    const int vencimentos = PagaExecutivo + AgenteSaude + PagaUnidade + PagaCamara;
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
