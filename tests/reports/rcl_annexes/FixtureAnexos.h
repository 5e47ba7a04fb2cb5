#pragma once

#include <memory>

#include <gtest/gtest.h>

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

// Test suites over that municipality: one database per suite.
class MunicipioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = std::make_unique<FixtureDatabase>();
        SemeiaMunicipio(*s_db);
    }
    static void TearDownTestSuite() { s_db.reset(); }
    static FixtureDatabase& db() { return *s_db; }

private:
    static inline std::unique_ptr<FixtureDatabase> s_db;
};

} // namespace volda::test
