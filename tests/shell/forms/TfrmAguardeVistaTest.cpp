/*
 * Checks a frameless, non-modal wait window with a caption and a progress gauge along its bottom
 * edge. The tests set the gauge's maximum or the caption text and then call Exibe, because the
 * showing is what settles whether the gauge can be seen. Real widgets are created and shown, so a
 * running Qt application is needed.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QFontMetrics>
#include <QLabel>

#include "controls/forms/TEvGauge.h"
#include "shell/forms/TfrmAguardeVista.h"

namespace {

using volda::shell::TfrmAguardeVista;

TEST(TfrmAguardeVista, ShowsABorderlessWaitWindowWithItsGaugeHidden)
{
    auto aguarde = std::make_unique<TfrmAguardeVista>();
    aguarde->Exibe();
    EXPECT_TRUE(aguarde->isVisible());
    EXPECT_TRUE(aguarde->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(aguarde->isModal());
    EXPECT_EQ(aguarde->size(), QSize(187, 45));
    // The tolerance is wider than one step of 1/255 (about 0.004), so an opacity rounded to 8 bits
    // still passes.
    EXPECT_NEAR(aguarde->windowOpacity(), 220.0 / 255.0, 0.01);
    EXPECT_EQ(aguarde->lblCaption()->text(), "Aguarde...");
    EXPECT_TRUE(aguarde->lblCaption()->isVisible());
    EXPECT_TRUE(aguarde->Lmens1()->text().isEmpty());
    EXPECT_EQ(aguarde->PROGRESS()->MaxValue(), 1);
    EXPECT_EQ(aguarde->PROGRESS()->Progress(), 0);
    EXPECT_FALSE(aguarde->PROGRESS()->isVisible());
    // QRect::bottom() is top + height - 1, so a gauge flush with the edge of the 45-pixel window
    // ends at 44.
    EXPECT_EQ(aguarde->PROGRESS()->geometry().bottom(), aguarde->height() - 1);
}

TEST(TfrmAguardeVista, GaugeShowsWhenTheMaximumIsNotOneAtShowing)
{
    struct Caso {
        int maximo;
        bool visivel;
    };
    for (const Caso c : {Caso{1, false}, Caso{10, true}, Caso{2, true}}) {
        SCOPED_TRACE(c.maximo);
        TfrmAguardeVista aguarde;
        aguarde.PROGRESS()->setMaxValue(c.maximo);
        aguarde.Exibe();
        EXPECT_EQ(aguarde.PROGRESS()->isVisible(), c.visivel);
        // Progress is taken up to the maximum even while the gauge is hidden, as the case with
        // maximum 1 shows.
        aguarde.PROGRESS()->setProgress(c.maximo);
        EXPECT_EQ(aguarde.PROGRESS()->Progress(), c.maximo);
    }
    // The test is made at each showing, not once at creation.
    TfrmAguardeVista aguarde;
    aguarde.Exibe();
    aguarde.hide();
    aguarde.PROGRESS()->setMaxValue(5);
    aguarde.Exibe();
    EXPECT_TRUE(aguarde.PROGRESS()->isVisible());
}

TEST(TfrmAguardeVista, CallerTextStaysAndEveryLineFits)
{
    TfrmAguardeVista aguarde;
    aguarde.DefineTexto(QString::fromUtf8("Aguarde...\rCalculando Relatório"));
    aguarde.Exibe();
    QLabel& legenda = *aguarde.lblCaption();
    EXPECT_EQ(legenda.text(), QString::fromUtf8("Aguarde...\nCalculando Relatório"));
    const int alturaLinhas = 2 * QFontMetrics(legenda.font()).lineSpacing();
    EXPECT_GE(legenda.height(), alturaLinhas);
    EXPECT_TRUE(aguarde.rect().contains(legenda.geometry()));
    EXPECT_EQ(aguarde.PROGRESS()->geometry().bottom(), aguarde.height() - 1);

    // Going back to one line must give the base size again, whatever height the two-line text
    // needed.
    aguarde.DefineTexto("Aguarde...");
    EXPECT_EQ(aguarde.size(), QSize(187, 45));
}

} // namespace
