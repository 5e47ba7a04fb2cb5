#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ControlTag.h"
#include "controls/XPPalette.h"
#include "controls/forms/TEvGauge.h"
#include "controls/forms/TEvXPStyle.h"

using namespace volda::controls;

namespace {

TEST(XPPalette, NamesDefaultsAndChangeColor)
{
    resetXPPalette();
    for (int i = 0; i < kXPColorCount; ++i) {
        const auto id = static_cast<XPColor>(i);
        EXPECT_TRUE(changeXPColor(xpColorName(id), xpColor(id))) << i;
    }
    EXPECT_EQ(xpColor(XPColor::clEditBorder), QColor(0x75, 0x9D, 0xC3)); // $C39D75
    EXPECT_EQ(xpColor(XPColor::clProgressBar), QColor(0x16, 0xAB, 0x0B));
    EXPECT_TRUE(TEvXPStyle::ChangeColor(QStringLiteral("clGridHeaderSelected"), Qt::red));
    EXPECT_EQ(xpColor(XPColor::clGridHeaderSelected), QColor(Qt::red));
    // Exact names only.
    EXPECT_FALSE(TEvXPStyle::ChangeColor(QStringLiteral("clgridheaderselected"), Qt::blue));
    EXPECT_FALSE(TEvXPStyle::ChangeColor(QStringLiteral("clNothing"), Qt::blue));
    EXPECT_EQ(xpColor(XPColor::clGridHeaderSelected), QColor(Qt::red));
    resetXPPalette();
}

TEST(XPPalette, MixingGradientAndCorners)
{
    EXPECT_EQ(MixColor(QColor(0, 100, 255), QColor(255, 0, 0), 50), QColor(127, 50, 128));
    EXPECT_EQ(MixColor(QColor(10, 10, 10), QColor(7, 13, 10), 50), QColor(9, 11, 10)); // truncates towards zero
    EXPECT_EQ(gradientStepColor(Qt::black, Qt::white, 0), QColor(Qt::black));
    EXPECT_EQ(gradientStepColor(Qt::black, Qt::white, 255), QColor(Qt::white));
    // The bands cover the extent without gaps or overlaps.
    int covered = 0;
    int next = 10;
    for (int i = 0; i < 256; ++i) {
        const auto [first, last] = gradientBand(10, 100, i);
        EXPECT_EQ(first, next) << i;
        covered += last - first;
        next = last;
    }
    EXPECT_EQ(next, 10 + 100 + 100 / 255);
    EXPECT_GE(covered, 100);
    const std::vector<QPoint> corners = softenedCornerPixels(QRect(0, 0, 10, 5));
    ASSERT_EQ(corners.size(), 12u);
    EXPECT_EQ(corners[0], QPoint(0, 1));
    EXPECT_EQ(corners[1], QPoint(1, 1));
    EXPECT_EQ(corners[2], QPoint(1, 0));
    EXPECT_EQ(corners[11], QPoint(8, 4)); // bottom-right corner, one left
}

TEST(XPPalette, StateLooksTable)
{
    resetXPPalette();
    const QColor parent(0xF0, 0xF0, 0xF0);
    struct Case {
        const char* name;
        XPState s;
        bool flat, latched;
        QColor face;
        bool bevel;
        Bevel kind;
    };
    const QColor light = xpColor(XPColor::clBtnFaceLight);
    const QColor shadow = xpColor(XPColor::clBtnFaceShadow);
    const Case speed[] = {
        {"flat at rest blends in", {}, true, false, parent, false, Bevel::Raised},
        {"flat hot", {true, true}, true, false, light, true, Bevel::Raised},
        {"raised at rest", {}, false, false, light, true, Bevel::Raised},
        {"raised hot", {true, true}, false, false, light, true, Bevel::Hot},
        {"pressed", {true, true, true}, false, false, MixColor(shadow, light, 50), false, Bevel::Raised},
        {"space pressed", {true, false, false, true}, false, false, MixColor(shadow, light, 50), false, Bevel::Raised},
        {"latched", {}, true, true, shadow, false, Bevel::Raised},
        {"flat disabled", {false, true}, true, false, parent, false, Bevel::Raised},
    };
    for (const Case& c : speed) {
        const SpeedButtonLook l = speedButtonLook(c.s, c.flat, c.latched, parent);
        EXPECT_EQ(l.face, c.face) << c.name;
        EXPECT_EQ(l.drawFace, c.face != parent) << c.name;
        EXPECT_EQ(l.bevel, c.bevel) << c.name;
        if (c.bevel) {
            EXPECT_EQ(l.bevelKind, c.kind) << c.name;
        }
    }

    // Buttons: hot shows the orange bevel, focus or default the blue one.
    XPState hot{true, true};
    EXPECT_EQ(buttonLook(hot, 24, false, Qt::black).bevelKind, Bevel::Hot);
    EXPECT_EQ(buttonLook(hot, 24, false, Qt::black).gradientTop, 12);
    const ButtonLook byDefault = buttonLook(XPState{}, 24, true, Qt::black);
    EXPECT_TRUE(byDefault.bevel);
    EXPECT_EQ(byDefault.bevelKind, Bevel::Focus);
    EXPECT_EQ(byDefault.gradientTop, 6);
    EXPECT_FALSE(buttonLook(XPState{}, 24, false, Qt::black).bevel);
    const ButtonLook pressed = buttonLook(XPState{true, true, true}, 24, true, Qt::black);
    EXPECT_FALSE(pressed.bevel);
    EXPECT_EQ(pressed.face, xpColor(XPColor::clBtnFaceSilver));
    EXPECT_EQ(buttonLook(XPState{false}, 24, false, Qt::black).caption, xpColor(XPColor::clBtnGrayText));

    // Arrow buttons.
    EXPECT_EQ(arrowButtonLook(true, false, true).face, xpColor(XPColor::clArrowBtnFaceLight));
    EXPECT_EQ(arrowButtonLook(true, true, true).bevel, Bevel::ArrowPressed);
    EXPECT_EQ(arrowButtonLook(false, true, true).face, xpColor(XPColor::clArrowBtnFaceDisable));
    EXPECT_EQ(arrowButtonLook(false, false, false).arrow, xpColor(XPColor::clArrowDisable));
}

// A window with widgets of several kinds; `skip` and its inside carry tag 99.
struct Window {
    QWidget window;
    QLineEdit* edit;
    QPushButton* button;
    QGroupBox* skip;
    QLineEdit* inside;
    QLabel* label;
    TEvGauge* gauge;

    Window()
    {
        auto* layout = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        button = new QPushButton(QStringLiteral("OK"), &window);
        skip = new QGroupBox(QStringLiteral("Fica"), &window);
        setControlTag(*skip, 99);
        inside = new QLineEdit(skip);
        (new QVBoxLayout(skip))->addWidget(inside);
        label = new QLabel(QStringLiteral("texto"), &window);
        gauge = new TEvGauge(&window);
        for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(button), static_cast<QWidget*>(skip),
                           static_cast<QWidget*>(label), static_cast<QWidget*>(gauge)})
            layout->addWidget(w);
        window.resize(300, 300);
    }
};

TEST(TEvXPStyle, HooksEligibleWidgetsAndSkipsTaggedOnes)
{
    resetXPPalette();
    Window w;
    TEvXPStyle style;
    style.setSkipTag(99);
    style.InitControls(&w.window);
    EXPECT_TRUE(style.isHooked(w.edit));
    EXPECT_TRUE(style.isHooked(w.button));
    EXPECT_TRUE(style.isHooked(w.gauge));
    EXPECT_FALSE(style.isHooked(w.label));
    EXPECT_FALSE(style.isHooked(w.skip));
    EXPECT_FALSE(style.isHooked(w.inside));

    // The edit's sunken border becomes a flat line in the palette colour.
    const QImage edit = w.edit->grab().toImage();
    EXPECT_EQ(edit.pixelColor(0, edit.height() / 2), xpColor(XPColor::clEditBorder));
    const QImage inside = w.inside->grab().toImage();
    EXPECT_NE(inside.pixelColor(0, inside.height() / 2), xpColor(XPColor::clEditBorder));

    // A freed widget takes its hook with it.
    delete w.edit;
    w.edit = nullptr;
    style.InitControls(&w.window);
    EXPECT_EQ(w.window.findChildren<QLineEdit*>().size(), 1);
}

// A form opened after the style started (inside the main window, without a
// change of the focused window) has the flat look from its first paint,
// its tagged part excepted.
TEST(TEvXPStyle, ControlsShownLaterAreHookedBeforeTheirFirstPaint)
{
    resetXPPalette();
    TEvXPStyle style;
    style.setSkipTag(99);
    Window w;
    w.window.show();
    auto* caixa = new QGroupBox(QStringLiteral("Período"), &w.window);
    caixa->show();
    EXPECT_TRUE(style.isHooked(w.edit));
    EXPECT_TRUE(style.isHooked(caixa));
    EXPECT_FALSE(style.isHooked(w.label));
    EXPECT_FALSE(style.isHooked(w.skip));
    EXPECT_FALSE(style.isHooked(w.inside));
}

TEST(TEvXPStyle, TracksHoverPressAndSpace)
{
    Window w;
    w.window.show();
    QApplication::setActiveWindow(&w.window);
    (void)QTest::qWaitForWindowActive(&w.window);
    TEvXPStyle style;
    style.InitControls(&w.window);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(w.button, &enter);
    EXPECT_TRUE(style.stateOf(w.button).hot);
    QTest::mousePress(w.button, Qt::LeftButton);
    EXPECT_TRUE(style.stateOf(w.button).pressed());
    QTest::mouseRelease(w.button, Qt::LeftButton);
    EXPECT_FALSE(style.stateOf(w.button).down);
    w.button->setFocus();
    QTest::keyPress(w.button, Qt::Key_Space);
    EXPECT_TRUE(style.stateOf(w.button).space);
    QTest::keyRelease(w.button, Qt::Key_Space);
    EXPECT_FALSE(style.stateOf(w.button).space);
    w.button->setEnabled(false);
    EXPECT_FALSE(style.stateOf(w.button).hot);
    EXPECT_FALSE(style.stateOf(w.button).enabled);

    // The button's face is the flat one: white at the top, the border colour
    // on its outline.
    w.button->setEnabled(true);
    const QImage face = w.button->grab().toImage();
    EXPECT_EQ(face.pixelColor(face.width() / 2, 3), QColor(Qt::white));
    EXPECT_EQ(face.pixelColor(face.width() / 2, 0), xpColor(XPColor::clBtnBorder));
}

TEST(TEvXPStyle, DestroyedComponentGivesThePaintingBack)
{
    Window w;
    {
        TEvXPStyle style;
        style.InitControls(&w.window);
    }
    const QImage edit = w.edit->grab().toImage();
    EXPECT_NE(edit.pixelColor(0, edit.height() / 2), xpColor(XPColor::clEditBorder));
}

} // namespace
