#include <gtest/gtest.h>

#include <QCoreApplication>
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

// Marking a row as opened keeps every row where it was, whichever row is
// marked (the first row sets the height of all): a click where ANEXO VI is
// drawn still opens ANEXO VI.
TEST(TFrmAnexosLC101, MarkedRowsKeepTheirHeight)
{
    for (const int marcada : {0, 3}) { // ANEXO II, ANEXO V
        SCOPED_TRACE(marcada);
        int abertoVI = 0;
        DialogosLC101 d;
        auto fecha = [](QWidget* parent) {
            auto* dlg = new QDialog(parent);
            QTimer::singleShot(0, dlg, &QDialog::reject);
            return dlg;
        };
        d.rgfAnexoII = fecha;
        d.rgfAnexoV = fecha;
        d.rgfAnexoVI = [&](QWidget* parent) {
            ++abertoVI;
            return fecha(parent);
        };
        TFrmAnexosLC101 menu(d);
        menu.resize(800, 500);
        menu.show();
        QTreeWidget* lista = menu.LstRGF();
        QList<QRect> antes;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            antes << lista->visualItemRect(lista->topLevelItem(i));
        ASSERT_GT(antes[4].height(), 0);

        menu.abreItem(lista, lista->topLevelItem(marcada));
        ASSERT_TRUE(TFrmAnexosLC101::marcado(lista->topLevelItem(marcada)));
        QCoreApplication::processEvents();
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            EXPECT_EQ(lista->visualItemRect(lista->topLevelItem(i)), antes[i]) << i;
        EXPECT_EQ(lista->itemAt(antes[4].center()), lista->topLevelItem(4));
        menu.abreItem(lista, lista->itemAt(antes[4].center()));
        EXPECT_EQ(abertoVI, 1);
    }
}
