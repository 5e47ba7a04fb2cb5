#include <gtest/gtest.h>

#include <QDialog>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include "reports/rcl_annexes/forms/TFrmAnexosLC101.h"

using namespace volda::reports::rcl;

TEST(TFrmAnexosLC101, OpensBuiltAnnexesMarksThemAndKeepsTheOthersDisabled)
{
    int abertos = 0;
    DialogosLC101 d;
    d.rreoAnexoI = [&abertos](QWidget* parent) {
        ++abertos;
        auto* dlg = new QDialog(parent);
        QTimer::singleShot(0, dlg, &QDialog::reject);
        return dlg;
    };
    TFrmAnexosLC101 menu(d);
    EXPECT_EQ(menu.paginas()->currentIndex(), 1); // RGF first
    ASSERT_EQ(menu.LstRREO()->topLevelItemCount(), 2);
    ASSERT_EQ(menu.LstRGF()->topLevelItemCount(), 6);
    QTreeWidgetItem* anexoI = menu.LstRREO()->topLevelItem(0);
    QTreeWidgetItem* anexoIV = menu.LstRREO()->topLevelItem(1);
    EXPECT_EQ(anexoI->text(1), QStringLiteral("DEMONSTRATIVO DA RECEITA CORRENTE LÍQUIDA"));
    EXPECT_EQ(anexoIV->text(0), QStringLiteral("ANEXO IV"));
    EXPECT_EQ(menu.LstRGF()->topLevelItem(2)->text(0), QStringLiteral("ANEXO IV"));
    EXPECT_FALSE(anexoI->isDisabled());
    EXPECT_TRUE(anexoIV->isDisabled());

    menu.abreItem(menu.LstRREO(), nullptr); // a click on no item
    menu.abreItem(menu.LstRREO(), anexoIV);
    EXPECT_EQ(abertos, 0);
    EXPECT_FALSE(TFrmAnexosLC101::marcado(anexoIV));

    menu.abreItem(menu.LstRREO(), anexoI);
    menu.abreItem(menu.LstRREO(), anexoI);
    EXPECT_EQ(abertos, 2); // a fresh dialog each time
    EXPECT_TRUE(TFrmAnexosLC101::marcado(anexoI));
}
