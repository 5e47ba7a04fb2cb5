#pragma once

#include <map>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "platform/db/Decimal.h"
#include "reports/personnel/TDmMontaAnexoRgf1.h"
#include "support/FixtureDatabase.h"

namespace volda::test {

// A small 2024 municipality for the personnel rows: the executive (1), the
// chamber (2), the pension fund (3, with executive and legislative funds)
// and a management unit with a four-digit code (1234). Every commitment of
// personnel categories is liquidated whole in March for a distinct power of
// two, so a month's amount tells which commitments a row counted; one pay
// commitment is left mostly unpaid, one of 2023 is liquidated in July, and
// journal lines carry personnel expense not executed through the budget.
void SemeiaPessoal(FixtureDatabase& db);

// The hand-worked municipality of the annex computation tests, apart from
// the one above: CADCLI of `ano` (state RS), the executive (1), the chamber
// (2), a pension fund (3) and a unit with a three-digit code (120). With
// `comReceita`, the IPTU (50,000.00 on 10 Jan, 30,000.00 on 10 Jun,
// 20,000.00 on 10 Dec) and an individual-amendment transfer of 1,000.00 on
// 15 Mar, which is deducted: a current net revenue of 101,000.00 for the
// year, 100,000.00 adjusted.
void SemeiaMunicipioRgf1(FixtureDatabase& db, int ano, bool comReceita);
// Its personnel commitments of the executive, each liquidated once; `ano`
// 2024 or 2023. 2024: pay 1,000.00 (20 Jan), 500.00 (10 Mar), 250.00 of
// 800.00 (10 May), 9,999.00 (10 Jun), an indemnity of 40.00 (10 Feb,
// deducted), 1,000.05 on the nursing floor's source (10 Aug, 90 %
// deducted), employer charges 100.00 (15 Mar). 2023: pay 777.00 (May),
// 300.00 (Jun), 200.00 (Dec), retirement 50.00 (Jul).
void SemeiaPessoalRgf1(FixtureDatabase& db, int ano);

// The commitments by their amount in March.
enum Empenho : int {
    PagaExecutivo = 1,            // 3.1.90.11
    Patronal = 2,                 // 3.1.90.13
    AposentadoriaExecutivo = 4,   // 3.1.90.01, executive
    AposentadoriaFundoExec = 8,   // 3.1.90.01, pension fund, complement 1111
    AposentadoriaFundoLeg = 16,   // 3.1.90.01, pension fund, complement 1121
    AposentadoriaCamara = 32,     // 3.1.90.01, chamber
    IndenizacaoStn = 64,          // own 3.3.90.39, national 3.1.90.94.01
    DeaAnterior = 128,            // 3.1.90.92.11 assessed 10.08.2023
    DeaNoPeriodo = 256,           // 3.1.90.92.11 assessed 01.02.2024
    AgenteSaude = 512,            // 3.1.90.11, source 1.604
    PagaUnidade = 1024,           // 3.1.90.11, unit 1234
    BeneficioB1 = 2048,           // 3.1.90.05.01
    PagaCamara = 8192,            // 3.1.90.11, chamber
    AposentadoriaUnidade = 16384, // 3.1.90.01, unit 1234
    AposentadoriaVinculada = 32768, // 3.1.90.01, pension fund 1111, source 1.800
};

class PessoalTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = std::make_unique<FixtureDatabase>();
        SemeiaPessoal(*s_db);
    }
    static void TearDownTestSuite() { s_db.reset(); }
    static FixtureDatabase& db() { return *s_db; }

    // Runs a row query: month ("01".."12", "RE") -> VALORMES (nullopt: null).
    static std::map<QString, std::optional<Decimal>> executa(const reports::pessoal::ConsultaRgf1& consulta);

    // The run state of a scope, as the preparation fills it for a
    // December run of the fixture (restos of 2024, budget allocations).
    static reports::pessoal::EstadoAnexoRgf1 estado(int ano, const QString& escopo, const QString& unidade = {},
                                                    const QString& tipoUg = {}, const QString& mes = QStringLiteral("12"));

private:
    static inline std::unique_ptr<FixtureDatabase> s_db;
};

// One exercise of the national layouts per test suite, so that the long
// sweeps over every exercise run as entries of their own.
class PessoalAno : public PessoalTest, public ::testing::WithParamInterface<int> {};

#define VOLDA_PESSOAL_ANOS(fixture)                                                             \
    INSTANTIATE_TEST_SUITE_P(A2019, fixture, ::testing::Values(2019));                          \
    INSTANTIATE_TEST_SUITE_P(A2020, fixture, ::testing::Values(2020));                          \
    INSTANTIATE_TEST_SUITE_P(A2021, fixture, ::testing::Values(2021));                          \
    INSTANTIATE_TEST_SUITE_P(A2022, fixture, ::testing::Values(2022));                          \
    INSTANTIATE_TEST_SUITE_P(A2023, fixture, ::testing::Values(2023));                          \
    INSTANTIATE_TEST_SUITE_P(A2024, fixture, ::testing::Values(2024))

} // namespace volda::test
