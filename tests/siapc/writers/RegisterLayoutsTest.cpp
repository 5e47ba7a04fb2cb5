// Every layout of the register, journal and supplementary files has its
// record length (PadLayoutsTest checks that the widths add up to it).
#include <gtest/gtest.h>

#include "siapc/writers/CADASTRO.h"
#include "siapc/writers/CREDOR.h"
#include "siapc/writers/FUNCAO.h"
#include "siapc/writers/ORGAO.h"
#include "siapc/writers/PROGRAMA.h"
#include "siapc/writers/PROJATIV.h"
#include "siapc/writers/RECURSO.h"
#include "siapc/writers/RUBRICA.h"
#include "siapc/writers/SUBFUNC.h"
#include "siapc/writers/TCE_4111.h"
#include "siapc/writers/UNIORCAM.h"

using namespace volda::siapc;

TEST(RegisterLayouts, RecordLengths)
{
    struct Case { const PadLayout& layout; int length; } cases[] = {
        {ORGAO_layout(), 86}, {UNIORCAM_layout(), 104}, {FUNCAO_layout(), 86},
        {SUBFUNC_layout(), 87}, {PROGRAMA_layout(), 88}, {PROJATIV_layout(), 91},
        {RUBRICA_layout(), 132}, {RECURSO_layout(), 244}, {CREDOR_layout(), 238},
        {TCE_4111_layout(), 272}, {CADASTRO_layout(), 468},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.layout.length(), c.length) << c.layout.name();
}
