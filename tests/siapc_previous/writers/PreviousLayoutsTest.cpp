// The previous-period records have their lengths, each writer's two
// sources fill the same field widths, and last year's files are read at the
// places the current-period writers put the fields.
#include <gtest/gtest.h>

#include "siapc/frame/LayoutSpan.h"
#include "siapc/writers/BAL_REC.h"
#include "siapc/writers/BAL_VER.h"
#include "siapc/writers/EMPENHO.h"
#include "siapc/writers/LIQUIDAC.h"
#include "siapc/writers/PAGAMENT.h"
#include "siapc/writers/RECEITA.h"
#include "siapc_previous/CargaArquivo.h"
#include "siapc_previous/writers/BREC_ANT.h"
#include "siapc_previous/writers/BRUB_ANT.h"
#include "siapc_previous/writers/BVER_ANT.h"
#include "siapc_previous/writers/BVMOVANT.h"
#include "siapc_previous/PreviousYearFile.h"
#include "siapc_previous/writers/REC_ANT.h"

using namespace volda;
using namespace volda::siapc;
using namespace volda::siapc_previous;

TEST(PreviousLayouts, RecordLengthsAndBothSourcesShareTheShape)
{
    struct Case { const PadLayout& layout; int length; } cases[] = {
        {BREC_ANT_tableLayout(), 242}, {BREC_ANT_fileLayout(), 242}, {REC_ANT_tableLayout(), 199},
        {REC_ANT_fileLayout(), 199},   {BRUB_ANT_layout(), 250},     {BVER_ANT_layout(), 257},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.layout.length(), c.length) << c.layout.name();
    const std::pair<const PadLayout*, const PadLayout*> twins[] = {
        {&BREC_ANT_tableLayout(), &BREC_ANT_fileLayout()}, {&REC_ANT_tableLayout(), &REC_ANT_fileLayout()}};
    for (const auto& [table, file] : twins) {
        ASSERT_EQ(table->fields().size(), file->fields().size()) << table->name();
        for (std::size_t i = 0; i < table->fields().size(); ++i)
            EXPECT_EQ(table->fields()[i].width, file->fields()[i].width) << table->name() << " field " << i;
    }
}

// 1-based first position and width of the fields last year's lines are
// read at, as the court's layouts fix them.
TEST(PreviousLayouts, SourcePositionsOfLastYearsFiles)
{
    struct Case { const PadLayout& layout; const char* field; int from; int width; } cases[] = {
        {BAL_REC_layout(), "ORCADA", 25, 13},
        {BAL_REC_layout(), "REALIZADA", 38, 13},
        {BAL_REC_layout(), "NOMRE", 55, 170},
        {BAL_REC_layout(), "CODRE_REF", 228, 3},
        {BAL_REC_layout(), "COMPLEMENTO_RECURSO_VINCULADO", 244, 4},
        {BAL_REC_layout(), "COMPLEMENTO_FONTE_RECURSO", 252, 4},
        {RECEITA_layout(), "REALIZADA_JAN", 25, 13},
        {RECEITA_layout(), "REALIZADA_DEZ", 168, 13},
        {RECEITA_layout(), "CODRE_REF", 253, 3},
        {RECEITA_layout(), "RECURSO_VINCULADO", 256, 4},
        {RECEITA_layout(), "COMPLEMENTO_FONTE_RECURSO", 268, 4},
        {BAL_VER_layout(), "SALDO_ANTERIOR_DEVEDOR", 25, 13},
        {BAL_VER_layout(), "DEBITO", 51, 13},
        {BAL_VER_layout(), "CREDITO", 64, 13},
        {BAL_VER_layout(), "SALDO_ATUAL_CREDOR", 90, 13},
        {BAL_VER_layout(), "TITCO", 103, 148},
        {BAL_VER_layout(), "TIPO", 251, 1},
        {BAL_VER_layout(), "NIVEL", 252, 2},
        {BAL_VER_layout(), "ANALITICA", 255, 1},
        {BAL_VER_layout(), "GRUPO", 256, 1},
        {BAL_VER_layout(), "ISF", 257, 1},
        {EMPENHO_layout(), "RUBRICA_DESPESA", 22, 15},
        {EMPENHO_layout(), "NUMERO_EMPENHO", 45, 13},
        {EMPENHO_layout(), "DATAE", 58, 8},
        {EMPENHO_layout(), "sinal", 79, 1},
        {EMPENHO_layout(), "COMPLEMENTO_RECURSO_VINCULADO", 726, 4},
        {LIQUIDAC_layout(), "DATAE", 34, 8},
        {LIQUIDAC_layout(), "sinal", 55, 1},
        {PAGAMENT_layout(), "DTLAN", 34, 8},
        {PAGAMENT_layout(), "sinal", 55, 1},
    };
    for (const Case& c : cases) {
        const LayoutSpan s = spanOf(c.layout, c.field);
        EXPECT_EQ(s.offset + 1, c.from) << c.layout.name() << "." << c.field;
        EXPECT_EQ(s.width, c.width) << c.layout.name() << "." << c.field;
    }
    EXPECT_THROW(spanOf(BAL_REC_layout(), "NO_SUCH_FIELD"), std::logic_error);
}

// Next year's import reads the movement file at the places this year's
// export writes its fields, one column per field in file order.
TEST(PreviousLayouts, MovementFileIsImportedWhereItIsWritten)
{
    const auto tipo = CargaArquivo::tipo(QStringLiteral("BVMOVANT_2025.TXT"), 2025);
    ASSERT_TRUE(tipo.has_value());
    EXPECT_EQ(tipo->layout, &BVMOVANT_layout());
    const auto& fields = BVMOVANT_layout().fields();
    ASSERT_EQ(tipo->colunas.size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_STREQ(tipo->colunas[i].campo, fields[i].name) << tipo->colunas[i].nome;
    }
}

TEST(PreviousLayouts, AmountOfLastYearsLine)
{
    struct Case { const char* units; const char* cents; const char* expected; } cases[] = {
        {"00000001234", "56", "1234.56"},
        {"-0000000123", "45", "-123.45"},
        {"-0000000000", "05", "-0.05"},
        {"        100", "00", "100.00"},
    };
    for (const Case& c : cases) {
        const auto v = PreviousYearFile::parseAmount(QString::fromLatin1(c.units), QString::fromLatin1(c.cents));
        ASSERT_TRUE(v.has_value()) << c.units;
        EXPECT_EQ(v->toString(), QString::fromLatin1(c.expected)) << c.units;
    }
    for (const char* bad : {"0000000012A", "           ", "-", "12.3"})
        EXPECT_FALSE(PreviousYearFile::parseAmount(QString::fromLatin1(bad), u"00").has_value()) << bad;
    EXPECT_FALSE(PreviousYearFile::parseAmount(u"00000000001", u"0 ").has_value());
}

TEST(PreviousLayouts, ExpenseHeadingRule)
{
    EXPECT_EQ(BRUB_ANT_heading(QStringLiteral("33903039000000"), false), u"033903039000000");
    EXPECT_EQ(BRUB_ANT_heading(QStringLiteral("339030390000001"), false), u"033903039000000");
    EXPECT_EQ(BRUB_ANT_heading(QStringLiteral("339030390000001"), true), u"339030390000001");
    EXPECT_EQ(BRUB_ANT_heading(QString(), false), u"0");
}
