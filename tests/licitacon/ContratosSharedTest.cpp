// The field rules shared by the contract files.
#include <gtest/gtest.h>

#include "licitacon/writers/Contratos.h"

using namespace volda::licitacon;

TEST(ContratosShared, FieldRules)
{
    // Runs of spaces, tabs and line breaks become one space, and the ends are trimmed.
    EXPECT_EQ(flattened("  linha 1 \r\nlinha 2\tfim  "), "linha 1 linha 2 fim");
    EXPECT_TRUE(isInList("ORD", "ORD,SCD,SCC"));
    // Blanks are ignored even inside the code, so this matches SCD.
    EXPECT_TRUE(isInList(" S CD", "ORD,SCD,SCC"));
    EXPECT_FALSE(isInList("", "ORD,SCD,SCC"));
    EXPECT_FALSE(isInList("REF", "ORD,SCD,SCC"));
}
