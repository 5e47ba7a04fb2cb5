#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "reports/rcl_annexes/anexos/AmbienteRelatorio.h"
#include "support/FixtureDatabase.h"

namespace volda::test {

// A small municipality of 2024 for the annex reports: two entities, tax
// revenue with a local heading that derives from a national one, the FPM
// with its FUNDEB deduction (and one reversal of it in October, equal to
// that month's FUNDEB receipt), an IPTU restitution, FUNDEB receipts and
// yields, a credit operation; liquidations of health, MDE, FUNDEB (teacher
// pay and surplus), pension spending, councillors' pay and unpaid
// commitments; consortium journal lines. The expected figures are worked
// out in the tests from these rows.
void SemeiaMunicipio(FixtureDatabase& db);

// The test suite over that municipality (every file of the folder adds its
// tests to it, so the database is built once).
class MunicipioTest : public ::testing::Test {
protected:
    // The environment of a report module over the fixture; with
    // `comAnterior` the fixture (which holds 2023 rows too) also stands for
    // last year's database.
    anexos::AmbienteRelatorio ambiente();
    bool comAnterior = false;

    static void SetUpTestSuite()
    {
        s_db = std::make_unique<FixtureDatabase>();
        SemeiaMunicipio(*s_db);
        // The fixture (which holds 2023 rows too) is also last year's
        // database where Kolv.ini looks for it.
        LigaBanco(QStringLiteral("ARQ2023/KOLV2023.FDB"));
    }
    // Makes `relativo` (under the data root) name the fixture's database;
    // false when it cannot.
    static bool LigaBanco(const QString& relativo);
    static void TearDownTestSuite() { s_db.reset(); }
    static FixtureDatabase& db() { return *s_db; }

public:
    static db::Connection& conexao() { return s_db->connection(); }

private:
    static inline std::unique_ptr<FixtureDatabase> s_db;
};

} // namespace volda::test
