#include <algorithm>
#include <tuple>
#include <utility>

#include "reports/personnel/FixturePessoal.h"
#include "reports/personnel/LiquidacoesAgrupadas.h"

using namespace volda;
using namespace volda::test;
using namespace volda::reports::pessoal;

namespace {

// The computed rows' queries of a run, as the annex asks for them.
std::vector<ConsultaRgf1> consultasDaExecucao(const EstadoAnexoRgf1& e, bool atual)
{
    LinhasAnexo linhas;
    TDmMontaAnexoRgf1::SetLinhasRelatorio(e, linhas);
    std::vector<ConsultaRgf1> out;
    for (const LinhaAnexo& l : linhas.linhas()) {
        if (l.filtro != QStringLiteral("SQL"))
            continue;
        out.push_back(atual ? TDmMontaAnexoRgf1::GetFiltro(e, l.codigo, true, QStringLiteral("<="), e.mes)
                            : TDmMontaAnexoRgf1::GetFiltro(e, l.codigo, false, QStringLiteral(">="), e.mesesAnoAnterior));
    }
    return out;
}

QString descreve(const ValoresLinha& v)
{
    QStringList l;
    for (const auto& [mes, valor] : v.meses)
        l << QStringLiteral("%1=%2").arg(mes).arg(valor.toString());
    l << (v.restos ? QStringLiteral("RE=") + v.restos->toString() : QStringLiteral("RE nulo"));
    return l.join(u' ');
}

// Each row of `e`'s window read together with the others gives what its own
// query gives; last year's window (`atual` false) reads months only. Adds
// the rows compared to `linhas`.
void confereComAsProprias(db::Connection& conn, const EstadoAnexoRgf1& e, bool atual, int& linhas)
{
    const std::vector<ConsultaRgf1> consultas = consultasDaExecucao(e, atual);
    const std::vector<ValoresLinha> juntas = executaConsultas(conn, consultas, atual);
    ASSERT_EQ(juntas.size(), consultas.size());
    for (size_t i = 0; i < consultas.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("consulta %1").arg(i).toStdString());
        ValoresLinha sozinha = executaConsulta(conn, consultas[i]);
        if (!atual)
            sozinha.restos.reset();
        EXPECT_EQ(descreve(juntas[i]).toStdString(), descreve(sozinha).toStdString());
        ++linhas;
    }
}

// Row `codigo` of `e`'s current window: read together with the others, then
// by its own query.
std::pair<ValoresLinha, ValoresLinha> valoresDaLinha(db::Connection& conn, const EstadoAnexoRgf1& e, int codigo)
{
    const std::vector<ConsultaRgf1> consultas = consultasDaExecucao(e, true);
    LinhasAnexo linhas;
    TDmMontaAnexoRgf1::SetLinhasRelatorio(e, linhas);
    std::vector<int> codigos;
    for (const LinhaAnexo& l : linhas.linhas())
        if (l.filtro == QStringLiteral("SQL"))
            codigos.push_back(l.codigo);
    const auto it = std::find(codigos.begin(), codigos.end(), codigo);
    EXPECT_NE(it, codigos.end());
    if (it == codigos.end())
        return {};
    const size_t i = size_t(it - codigos.begin());
    return {executaConsultas(conn, consultas)[i], executaConsulta(conn, consultas[i])};
}

} // namespace

// Every row read together gives what its own query gives: each national
// layout, every kind of scope, both sides of the window and December (the
// unpaid commitments), on commitments whose amounts tell which ones a row
// counted.
TEST_P(PessoalAno, RowsReadTogetherGiveEachRowsOwnFigures)
{
    const std::tuple<const char*, const char*, const char*> escopos[] = {
        {"C", "", ""}, {"E", "", ""}, {"L", "", ""}, {"UG", "1234", "1"}, {"UG", "2", "2"}, {"UG", "3", "8"}};
    int linhas = 0;
    int agrupadas = 0;
    for (const int ano : {GetParam()}) {
        for (const auto& [escopo, unidade, tipoUg] : escopos) {
            for (const char* mes : {"05", "12"}) {
                const EstadoAnexoRgf1 e = estado(ano, QString::fromLatin1(escopo), QString::fromLatin1(unidade),
                                                 QString::fromLatin1(tipoUg), QString::fromLatin1(mes));
                for (const bool atual : {true, false}) {
                    SCOPED_TRACE(QStringLiteral("%1 %2 mês %3 %4")
                                     .arg(ano)
                                     .arg(QString::fromLatin1(escopo))
                                     .arg(QString::fromLatin1(mes))
                                     .arg(atual)
                                     .toStdString());
                    ASSERT_NO_FATAL_FAILURE(confereComAsProprias(db().connection(), e, atual, linhas));
                    agrupadas += int(consultasAgrupadas(consultasDaExecucao(e, atual), atual).size());
                }
            }
        }
    }
    EXPECT_GT(linhas, 200);
    // The rows were read together: two queries per form however many
    // rows it has (the journal's row alone), not one per row.
    EXPECT_LT(agrupadas, linhas);
}

// The figures of the rows read together, against the fixture's own
// amounts: the window's months, the unpaid commitments (5000 committed,
// 1000 liquidated; last year's commitment liquidated this year is not
// subtracted from 2021 on), a row without commitments and the prior-period
// limit.
TEST_F(PessoalTest, RowsReadTogetherGiveTheFixturesFigures)
{
    struct Caso {
        int ano;
        const char* escopo;
        const char* mes;
        int codigo;
        std::optional<std::map<int, int>> meses; // none: not checked
        std::optional<int> restos;
    } casos[] = {
        {2024, "C", "12", 3, std::map<int, int>{{3, PagaExecutivo + IndenizacaoStn + DeaAnterior + DeaNoPeriodo + AgenteSaude + PagaUnidade + PagaCamara}, {5, 1000}, {7, 700}}, 4000},
        {2020, "C", "12", 3, std::nullopt, 3300},
        {2024, "L", "12", 3, std::map<int, int>{{3, PagaCamara}}, 0},
        {2024, "C", "12", 14, std::map<int, int>{{3, DeaAnterior}}, 0},
        {2024, "C", "05", 14, std::map<int, int>{}, std::nullopt},
        {2024, "L", "12", 26, std::map<int, int>{}, std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 linha %4").arg(c.ano).arg(QString::fromLatin1(c.escopo), QString::fromLatin1(c.mes)).arg(c.codigo).toStdString());
        const EstadoAnexoRgf1 e = estado(c.ano, QString::fromLatin1(c.escopo), {}, {}, QString::fromLatin1(c.mes));
        const ValoresLinha v = valoresDaLinha(db().connection(), e, c.codigo).first;
        std::map<int, int> meses;
        for (const auto& [mes, valor] : v.meses)
            meses[mes] = int(valor.truncated());
        if (c.meses)
            EXPECT_EQ(meses, *c.meses);
        if (c.restos)
            EXPECT_EQ(v.restos, Decimal::fromInt(*c.restos));
        else
            EXPECT_FALSE(v.restos);
    }
}

// Before December the unpaid figure is last year's: its commitments less
// what was liquidated of them last year. A liquidation in the year itself
// was still unpaid at last year's close and is not subtracted.
class PessoalRestosAnterioresTest : public PessoalTest {
protected:
    static void SetUpTestSuite()
    {
        PessoalTest::SetUpTestSuite();
        const char* sql[] = {
            // Last year's unpaid commitments are read on the allocations
            // outside the budget.
            "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FONTE_STN) VALUES (9, 1, 'S', '1.500.0000')",
            // 800 committed in 2023: 300 liquidated in 2023, 200 in 2024.
            "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC) VALUES (92001, 92001, 9, '2023-06-10', 800, "
            "'3.1.90.11.01')",
            "INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (92001, 1, '2023-09-01', 300)",
            "INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (92001, 2, '2024-03-15', 200)",
        };
        for (const char* s : sql)
            db().exec(QString::fromLatin1(s));
    }
};

TEST_F(PessoalRestosAnterioresTest, LiquidationInTheYearLeavesLastYearsCommitmentUnpaid)
{
    for (const int ano : {2020, 2021, 2024}) {
        SCOPED_TRACE(ano);
        const auto [juntas, sozinha] = valoresDaLinha(db().connection(), estado(ano, QStringLiteral("C"), {}, {},
                                                                                QStringLiteral("05")), 3);
        EXPECT_EQ(juntas.restos, Decimal::fromInt(500));
        EXPECT_EQ(sozinha.restos, Decimal::fromInt(500));
    }
}

// The fixture with commitments whose categories the engine may take for
// one though their bytes differ: a trailing blank (equal under the
// blank-padded comparison) and, once the national category is under a
// collation that ignores case, "a" and "A".
class PessoalTiposTest : public PessoalTest {
protected:
    static void SetUpTestSuite()
    {
        PessoalTest::SetUpTestSuite();
        const char* sql[] = {
            "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC) VALUES (91001, 91001, 1, '2024-03-02', 70000, "
            "'3.1.90.11.01 ')",
            "INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (91001, 1, '2024-03-10', 65536)",
            "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC) VALUES (91002, 91002, 1, '2024-03-02', 131072, "
            "'3.1.90.11.01')",
            "INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (91002, 1, '2024-03-10', 131072)",
        };
        for (const char* s : sql)
            db().exec(QString::fromLatin1(s));
    }

    // Every row of the national forms, read together and alone.
    static void confereTodas()
    {
        int linhas = 0;
        for (const int ano : {2020, 2021, 2024}) {
            for (const char* escopo : {"C", "L"}) {
                for (const char* mes : {"05", "12"}) {
                    SCOPED_TRACE(QStringLiteral("%1 %2 mês %3")
                                     .arg(ano)
                                     .arg(QString::fromLatin1(escopo), QString::fromLatin1(mes))
                                     .toStdString());
                    const EstadoAnexoRgf1 e = estado(ano, QString::fromLatin1(escopo), {}, {}, QString::fromLatin1(mes));
                    confereComAsProprias(db().connection(), e, true, linhas);
                }
            }
        }
    }
};

// Commitments the engine would take for one are read apart, or the rows
// fall back on their own queries: no figure loses them.
TEST_F(PessoalTiposTest, CommitmentsEqualButForBlanksOrCaseKeepTheirFigures)
{
    confereTodas();
    db().exec(QStringLiteral("ALTER TABLE DESPES DROP CATEC_STN"));
    db().exec(QStringLiteral("ALTER TABLE DESPES ADD CATEC_STN VARCHAR(20) CHARACTER SET WIN1252 COLLATE WIN_PTBR"));
    db().exec(QStringLiteral("UPDATE DESPES SET CATEC_STN = '3.1.90.94.01' WHERE PKEMP = %1").arg(IndenizacaoStn));
    db().exec(QStringLiteral("UPDATE DESPES SET CATEC = '3.1.90.11.01', CATEC_STN = '3.1.90.11.01a' WHERE PKEMP = 91001"));
    db().exec(QStringLiteral("UPDATE DESPES SET CATEC_STN = '3.1.90.11.01A' WHERE PKEMP = 91002"));
    confereTodas();
}

VOLDA_PESSOAL_ANOS(PessoalAno);
