// The field rules shared by the contract files.
#include <gtest/gtest.h>

#include "licitacon/writers/Contratos.h"

using namespace volda::licitacon;

TEST(ContratosShared, IntegerTextOfProcurementNumbers)
{
    const struct {
        const char* read;
        const char* expected;
    } cases[] = {
        {"000123", "123"}, {"123", "123"}, {" 0042 ", "42"}, {"000000", "0"}, {"0", "0"},
        {"", ""}, {"   ", ""}, {"AB0012", ""}, {"12-3", ""}, {"1.000", ""}, {"-5", ""},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(integerText(QString::fromLatin1(c.read)), QString::fromLatin1(c.expected)) << c.read;
}

TEST(ContratosShared, FieldRules)
{
    EXPECT_EQ(oneCharacter(""), " ");
    EXPECT_EQ(oneCharacter("CX"), "C");
    EXPECT_EQ(flattened("  linha 1 \r\nlinha 2\tfim  "), "linha 1 linha 2 fim");
    EXPECT_TRUE(isInList("ORD", "ORD,SCD,SCC"));
    EXPECT_TRUE(isInList(" S CD", "ORD,SCD,SCC"));
    EXPECT_FALSE(isInList("", "ORD,SCD,SCC"));
    EXPECT_FALSE(isInList("REF", "ORD,SCD,SCC"));
}
