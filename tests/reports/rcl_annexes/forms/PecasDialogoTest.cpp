#include <gtest/gtest.h>

#include <stdexcept>

#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "reports/rcl_annexes/forms/PecasDialogo.h"

using namespace volda::anexos;

namespace {

// A print that fails must not leave the dialog greyed out for good.
TEST(PecasDialogo, ADialogIsEnabledAgainHoweverItsPrintEnds)
{
    QDialog dlg;
    for (bool falha : {false, true}) {
        try {
            DesabilitaDurante desabilitado(&dlg);
            EXPECT_FALSE(dlg.isEnabled());
            if (falha)
                throw std::runtime_error("print failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_TRUE(dlg.isEnabled()) << (falha ? "after a failed print" : "after a print");
    }
}

TEST(PecasDialogo, FecharClosesTheDialogWithoutPrinting)
{
    QDialog dlg;
    QPushButton* imprimir = nullptr;
    auto* layout = new QVBoxLayout(&dlg);
    layout->addLayout(botoesImprimirFechar(&dlg, &imprimir));
    ASSERT_NE(imprimir, nullptr);
    EXPECT_EQ(imprimir->objectName(), QStringLiteral("BtnImprimir"));
    int impressoes = 0;
    QObject::connect(imprimir, &QPushButton::clicked, [&] { ++impressoes; });
    dlg.setResult(-1);
    dlg.findChild<QPushButton*>(QStringLiteral("btncancel"))->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(impressoes, 0);
}

} // namespace
