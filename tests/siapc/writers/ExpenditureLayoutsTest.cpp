// Every layout of the expenditure files has its record length, and
// the installation's municipality lists load from their file.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "siapc/run/RunParams.h"
#include "siapc/writers/BAL_DESP.h"
#include "siapc/writers/DECRETO.h"
#include "siapc/writers/EMPENHO.h"
#include "siapc/writers/ExpenditureFiles.h"
#include "siapc/writers/LIQUIDAC.h"
#include "siapc/writers/MunicipalityLists.h"
#include "siapc/writers/PAGAMENT.h"

using namespace volda::siapc;

TEST(ExpenditureLayouts, RecordLengths)
{
    struct Case { const PadLayout& layout; int length; } cases[] = {
        {EMPENHO_layout(), 737}, {LIQUIDAC_layout(), 709}, {PAGAMENT_layout(), 673},
        {BAL_DESP_layout(), 264}, {DECRETO_layout(), 135},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.layout.length(), c.length) << c.layout.name();
}

TEST(ExpenditureLayouts, DescriptionIsCleanedCutOrNamedEmpty)
{
    EXPECT_EQ(expenditure::description(QStringLiteral("compra\r\nde café")), u"COMPRA DE CAFE");
    EXPECT_EQ(expenditure::description(QString(450, u'a')), QString(400, u'A'));
    EXPECT_EQ(expenditure::description(QStringLiteral(" - ")), u"NADA INFORMADO");
}

TEST(ExpenditureLayouts, MunicipalityListsFromTheirFile)
{
    QTemporaryDir dir;
    RunSettings empty;
    MunicipalityLists::load(dir.path(), empty);
    EXPECT_TRUE(empty.municipiosNumeroEntidade.isEmpty());
    EXPECT_TRUE(empty.municipiosRubricaZero.isEmpty());

    QFile f(dir.filePath(MunicipalityLists::fileName()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[NUMERO_EMPENHO_ENTIDADE]\r\n1=ITAQUI\r\n2=SAO BORJA\r\n"
            "[RUBRICA_ZERO_FINAL]\r\n1=URUGUAIANA\r\n");
    f.close();
    RunSettings s;
    MunicipalityLists::load(dir.path(), s);
    EXPECT_EQ(s.municipiosNumeroEntidade, QStringList({"ITAQUI", "SAO BORJA"}));
    EXPECT_EQ(s.municipiosRubricaZero, QStringList({"URUGUAIANA"}));
}
