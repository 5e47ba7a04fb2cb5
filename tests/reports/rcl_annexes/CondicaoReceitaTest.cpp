#include <gtest/gtest.h>

#include <stdexcept>

#include "reports/rcl_annexes/CondicaoReceita.h"

using namespace volda::reports::rcl;

namespace {

VocabularioCondicao despesa()
{
    VocabularioCondicao v;
    v.colunaPadrao = QStringLiteral("B.CATEC");
    v.colunas = {{QStringLiteral("FONTE"), QStringLiteral("C.FONTE_STN")}};
    v.atomos = {{QStringLiteral("LEG"), {QStringLiteral("(C.TIPO = 2)"), QStringLiteral("(C.TIPO <> 2)")}}};
    return v;
}

} // namespace

TEST(CondicaoReceita, NotationCompiles)
{
    struct Caso {
        const char* expressao;
        const char* sql;
    } casos[] = {
        {"1112.50", "(Y.CODRE LIKE '1112.50%')"},
        {"-1", "(Y.CODRE LIKE '-1')"},
        {"11 & !1112.50", "((Y.CODRE LIKE '11%') AND (Y.CODRE NOT LIKE '1112.50%'))"},
        {"(1215.01 | 1215.03) & T8", "(((Y.CODRE LIKE '1215.01%') OR (Y.CODRE LIKE '1215.03%')) AND (T.TIPO = 8))"},
        {"171 & COMPFR=3110 & !FONTE=_.604%",
         "((Y.CODRE LIKE '171%') AND (Y.COMPFR_STN LIKE '3110') AND (Y.FONTE_STN NOT LIKE '_.604%'))"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(compilaCondicao(QString::fromLatin1(c.expressao), QStringLiteral("Y")), QString::fromLatin1(c.sql));
}

TEST(CondicaoReceita, OtherTablesThroughAVocabulary)
{
    EXPECT_EQ(compilaCondicao(QStringLiteral("3.1.__.94 & !FONTE=_.800% & !LEG"), despesa()),
              QStringLiteral("((B.CATEC LIKE '3.1.__.94%') AND (C.FONTE_STN NOT LIKE '_.800%') AND (C.TIPO <> 2))"));
    // Words the vocabulary does not know, quotes and broken grouping are refused.
    for (const char* ruim : {"COMPFR=1111%", "3.1' OR '1", "(3.1 | 3.3", "3.1 &", "T8 |"})
        EXPECT_THROW(compilaCondicao(QString::fromLatin1(ruim), despesa()), std::invalid_argument) << ruim;
}
