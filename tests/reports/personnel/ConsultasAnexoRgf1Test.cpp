#include <set>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "reports/personnel/CategoriasPessoal.h"
#include "reports/personnel/FixturePessoal.h"

using namespace volda;
using namespace volda::test;
using namespace volda::reports::pessoal;

namespace {

std::optional<Decimal> em(const std::map<QString, std::optional<Decimal>>& r, const char* mes)
{
    const auto it = r.find(QString::fromLatin1(mes));
    return it == r.end() ? std::nullopt : it->second;
}

Decimal d(int v)
{
    return Decimal::fromInt(v);
}

} // namespace

// Which commitments a row counts, by scope and exercise: the March amount
// is the sum of the commitments' powers of two.
TEST_F(PessoalTest, CategoryConditionsPerScopeAndExercise)
{
    struct Caso {
        int ano;
        int codigo;
        bool atual;
        const char* escopo;
        const char* unidade;
        const char* tipoUg;
        int marco; // 0: no March row
    } casos[] = {
        // Pay: the national category wins over the commitment's own.
        {2024, 3, true, "C", "", "", PagaExecutivo + IndenizacaoStn + DeaAnterior + DeaNoPeriodo + AgenteSaude + PagaUnidade + PagaCamara},
        {2024, 3, true, "E", "", "", PagaExecutivo + IndenizacaoStn + DeaAnterior + DeaNoPeriodo + AgenteSaude + PagaUnidade},
        {2024, 3, true, "L", "", "", PagaCamara},
        {2024, 3, true, "UG", "1234", "1", PagaUnidade},
        {2024, 3, true, "UG", "01234", "1", PagaUnidade}, // the unit's code as the combo gives it
        {2019, 3, false, "C", "", "", PagaExecutivo + IndenizacaoStn + DeaAnterior + DeaNoPeriodo + AgenteSaude + PagaUnidade + PagaCamara},
        {2024, 4, true, "C", "", "", Patronal},
        // Retirements in the scope form: the pension fund's share by complement.
        {2024, 7, true, "C", "", "", AposentadoriaExecutivo + AposentadoriaFundoExec + AposentadoriaFundoLeg + AposentadoriaCamara + AposentadoriaUnidade + AposentadoriaVinculada},
        {2024, 7, true, "E", "", "", AposentadoriaExecutivo + AposentadoriaFundoExec + AposentadoriaUnidade + AposentadoriaVinculada},
        {2024, 7, false, "E", "", "", AposentadoriaExecutivo + AposentadoriaFundoExec + AposentadoriaUnidade + AposentadoriaVinculada},
        {2024, 7, true, "L", "", "", AposentadoriaFundoLeg + AposentadoriaCamara},
        {2024, 7, true, "UG", "1234", "1", AposentadoriaUnidade},
        {2024, 7, true, "UG", "2", "2", AposentadoriaFundoLeg + AposentadoriaCamara}, // a legislative unit: every legislative entity
        {2023, 7, false, "L", "", "", AposentadoriaFundoLeg + AposentadoriaCamara},
        // Before the scope form: the plain list under the run's entity condition.
        {2022, 7, false, "E", "", "", AposentadoriaExecutivo + AposentadoriaFundoExec + AposentadoriaFundoLeg + AposentadoriaUnidade + AposentadoriaVinculada},
        {2020, 7, true, "L", "", "", AposentadoriaCamara},
        // Deductions.
        {2024, 12, true, "C", "", "", IndenizacaoStn},
        {2024, 12, false, "C", "", "", IndenizacaoStn + AgenteSaude},
        {2024, 26, true, "C", "", "", AgenteSaude},
        {2024, 26, false, "C", "", "", 0},
        // From 2025 last year's months were kept under the same chart: its
        // own categories, not the previous column written for 2023.
        {2025, 12, false, "C", "", "", IndenizacaoStn},
        {2025, 26, false, "C", "", "", AgenteSaude},
        {2026, 26, false, "C", "", "", AgenteSaude},
        {2025, 3, false, "C", "", "", PagaExecutivo + IndenizacaoStn + DeaAnterior + DeaNoPeriodo + AgenteSaude + PagaUnidade + PagaCamara},
        {2024, 14, true, "C", "", "", DeaAnterior},
        {2024, 15, true, "C", "", "", AposentadoriaVinculada},
        {2024, 15, true, "E", "", "", AposentadoriaVinculada},
        {2024, 15, true, "L", "", "", 0},
        {2022, 15, true, "C", "", "", AposentadoriaVinculada},
        {2019, 15, false, "C", "", "", AposentadoriaFundoExec + AposentadoriaFundoLeg + AposentadoriaVinculada},
        {2019, 15, false, "L", "", "", 0},
        // Benefits of the older layouts.
        {2020, 5, true, "C", "", "", BeneficioB1},
        {2021, 5, true, "C", "", "", 0},
        {2021, 5, false, "C", "", "", BeneficioB1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 linha %2 %3 %4 %5")
                         .arg(c.ano)
                         .arg(c.codigo)
                         .arg(c.atual ? QStringLiteral("atual") : QStringLiteral("anterior"), QString::fromLatin1(c.escopo),
                              QString::fromLatin1(c.unidade))
                         .toStdString());
        const EstadoAnexoRgf1 e = estado(c.ano, QString::fromLatin1(c.escopo), QString::fromLatin1(c.unidade),
                                         QString::fromLatin1(c.tipoUg));
        const auto r = executa(TDmMontaAnexoRgf1::GetFiltro(e, c.codigo, c.atual, QStringLiteral("<="), QStringLiteral("12")));
        if (c.marco == 0)
            EXPECT_FALSE(em(r, "03"));
        else
            EXPECT_EQ(em(r, "03"), d(c.marco));
        EXPECT_EQ(r.count(QStringLiteral("RE")), 1u); // exactly one unpaid row, even when empty
    }
}

// The prior-period limit follows the window: December keeps what was
// assessed before the exercise, May what was assessed before last June.
TEST_F(PessoalTest, PriorPeriodLimitFollowsTheWindow)
{
    const auto dezembro = executa(TDmMontaAnexoRgf1::GetFiltro(estado(2024, QStringLiteral("C")), 14, true,
                                                               QStringLiteral("<="), QStringLiteral("12")));
    EXPECT_EQ(em(dezembro, "03"), d(DeaAnterior));
    const EstadoAnexoRgf1 maio = estado(2024, QStringLiteral("C"), {}, {}, QStringLiteral("05"));
    const auto r = executa(TDmMontaAnexoRgf1::GetFiltro(maio, 14, true, QStringLiteral("<="), QStringLiteral("05")));
    EXPECT_FALSE(em(r, "03"));
}

TEST_F(PessoalTest, MonthsOfEachSideOfTheWindowAndUnpaidCommitments)
{
    const EstadoAnexoRgf1 dez = estado(2024, QStringLiteral("C"));
    const auto tudo = executa(TDmMontaAnexoRgf1::GetFiltro(dez, 3, true, QStringLiteral("<="), QStringLiteral("12")));
    EXPECT_EQ(em(tudo, "05"), d(1000));
    EXPECT_EQ(em(tudo, "07"), d(700));
    // 5000 committed in 2024, 1000 liquidated; last year's commitment
    // liquidated in 2024 is not subtracted from this year's.
    EXPECT_EQ(em(tudo, "RE"), d(4000));
    const auto r2020 = executa(TDmMontaAnexoRgf1::GetFiltro(estado(2020, QStringLiteral("C")), 3, true,
                                                            QStringLiteral("<="), QStringLiteral("12")));
    EXPECT_EQ(em(r2020, "RE"), d(3300));

    const auto atual = executa(TDmMontaAnexoRgf1::GetFiltro(dez, 3, true, QStringLiteral("<="), QStringLiteral("05")));
    EXPECT_TRUE(em(atual, "03"));
    EXPECT_TRUE(em(atual, "05"));
    EXPECT_FALSE(em(atual, "07"));
    const auto anterior = executa(TDmMontaAnexoRgf1::GetFiltro(dez, 3, false, QStringLiteral(">="), QStringLiteral("06")));
    EXPECT_FALSE(em(anterior, "03"));
    EXPECT_FALSE(em(anterior, "05"));
    EXPECT_EQ(em(anterior, "07"), d(700));

    // No commitment of the row's categories: the unpaid row is null.
    const auto vazio = executa(TDmMontaAnexoRgf1::GetFiltro(estado(2024, QStringLiteral("L")), 26, true,
                                                            QStringLiteral("<="), QStringLiteral("12")));
    ASSERT_EQ(vazio.size(), 1u);
    EXPECT_FALSE(em(vazio, "RE"));
}

TEST_F(PessoalTest, ExpenseOutsideTheBudgetFromJournalLines)
{
    struct Caso {
        int ano;
        const char* escopo;
        const char* unidade;
        int marco;
    } casos[] = {
        {2024, "C", "", 1000}, // the line of IE 40 is left out from 2024
        {2024, "E", "", 700},
        {2024, "L", "", 300},
        {2024, "UG", "1234", 0},
        {2024, "UG", "0001", 700},
        {2023, "C", "", 1050},
        {2022, "C", "", 1050},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ano);
        SCOPED_TRACE(c.escopo);
        const EstadoAnexoRgf1 e = estado(c.ano, QString::fromLatin1(c.escopo), QString::fromLatin1(c.unidade), QStringLiteral("1"));
        const auto r = executa(TDmMontaAnexoRgf1::GetFiltro(e, 25, true, QStringLiteral("<="), QStringLiteral("12")));
        if (c.marco == 0)
            EXPECT_TRUE(r.empty());
        else
            EXPECT_EQ(em(r, "03"), d(c.marco));
        EXPECT_EQ(r.count(QStringLiteral("RE")), 0u);
    }
    // 2021's row is typed, never queried.
    EXPECT_TRUE(TDmMontaAnexoRgf1::GetFiltro(estado(2021, QStringLiteral("C")), 25, true, QStringLiteral("<="),
                                             QStringLiteral("12"))
                    .vazia());
}

// Every computed row of every national layout runs, for each side of the
// window and each kind of scope.
TEST_P(PessoalAno, EveryNationalQueryRuns)
{
    const std::tuple<const char*, const char*, const char*> escopos[] = {
        {"C", "", ""}, {"E", "", ""}, {"L", "", ""}, {"UG", "2", "2"}, {"UG", "3", "8"}};
    int consultas = 0;
    for (const int ano : {GetParam()}) {
        for (const auto& [escopo, unidade, tipoUg] : escopos) {
            const EstadoAnexoRgf1 e = estado(ano, QString::fromLatin1(escopo), QString::fromLatin1(unidade),
                                             QString::fromLatin1(tipoUg), QStringLiteral("05"));
            LinhasAnexo linhas;
            TDmMontaAnexoRgf1::SetLinhasRelatorio(e, linhas);
            for (const LinhaAnexo& l : linhas.linhas()) {
                if (l.filtro != QStringLiteral("SQL"))
                    continue;
                for (const bool atual : {true, false}) {
                    SCOPED_TRACE(QStringLiteral("%1 linha %2 %3 %4").arg(ano).arg(l.codigo).arg(QString::fromLatin1(escopo)).arg(atual).toStdString());
                    const ConsultaRgf1 q = TDmMontaAnexoRgf1::GetFiltro(e, l.codigo, atual,
                                                                        atual ? QStringLiteral("<=") : QStringLiteral(">="),
                                                                        atual ? QStringLiteral("05") : QStringLiteral("06"));
                    ASSERT_FALSE(q.vazia());
                    EXPECT_NO_THROW(executa(q));
                    ++consultas;
                }
            }
        }
    }
    EXPECT_GT(consultas, 80);
}

// The commitment listing: 2019's conditions count the B1 benefits, the
// conditions from 2022 do not; the national category counts in both.
TEST_F(PessoalTest, CommitmentListingConditions)
{
    auto empenhos = [](int ano) {
        std::set<int> out;
        db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("SELECT DESPES.PKEMP FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA = "
                                            "DESPES.FICHA WHERE")
                                 + condicaoDetalhe(ano)
                                 + QStringLiteral(" AND DESDIS.EXTRA = 'N' AND EXTRACT(MONTH FROM DESPES.DATAE) = 3"));
        st.open();
        while (st.next())
            out.insert(int(st.value(0).toInt64()));
        return out;
    };
    for (const int ano : {2019, 2020, 2024, 2018}) {
        SCOPED_TRACE(ano);
        const std::set<int> e = empenhos(ano);
        EXPECT_TRUE(e.count(IndenizacaoStn));
        EXPECT_TRUE(e.count(PagaExecutivo));
        EXPECT_TRUE(e.count(AposentadoriaCamara));
        EXPECT_EQ(e.count(BeneficioB1), ano == 2019 || ano == 2020 ? 1u : 0u);
    }
    const ConsultaRgf1 q5 = TDmMontaAnexoRgf1::retornaRgfFiltro(2024, QStringLiteral("5"));
    const ConsultaRgf1 q05 = TDmMontaAnexoRgf1::retornaRgfFiltro(2024, QStringLiteral("05"));
    EXPECT_EQ(q5.sql, q05.sql); // the month is bound, never part of the text
    EXPECT_TRUE(q5.sql.contains(QStringLiteral(":MES")));
}
