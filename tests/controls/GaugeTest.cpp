#include <gtest/gtest.h>

#include <QImage>

#include "controls/GaugeGeometry.h"
#include "controls/forms/TEvGauge.h"

using namespace volda::controls;

namespace {

TEST(GaugeGeometry, FilledPartTable)
{
    struct Case {
        const char* name;
        int min, max, progress;
        int boxes;
        int percent;
    };
    const Case cases[] = {
        {"default 20 of 0..100", 0, 100, 20, 4, 20},
        {"half of 10..20", 10, 20, 15, 10, 50},
        {"end of 10..20", 10, 20, 20, 20, 100},
        {"start", 0, 100, 0, 0, 0},
        {"a half box rounds to even", 0, 40, 5, 2, 12}, // 2.5 boxes, 12.5%
        {"three halves round up", 0, 40, 15, 8, 38},    // 7.5 boxes, 37.5%
    };
    for (const Case& c : cases) {
        GaugeParams p;
        p.minValue = c.min;
        p.maxValue = c.max;
        p.progress = c.progress;
        const GaugeLayout l = layoutGauge(p);
        EXPECT_EQ(l.filledBoxes, c.boxes) << c.name;
        EXPECT_EQ(l.percent, c.percent) << c.name;
    }
}

TEST(GaugeGeometry, BoxesAndFittedWidth)
{
    GaugeParams p; // 200 wide, lowered bevel, margin 1: inset 2
    EXPECT_EQ(gaugeInset(p), 2);
    // 196 - 19 spaces = 177 over 20 boxes: 9 each (rounded up)
    EXPECT_EQ(gaugeBoxWidth(p), 9);
    EXPECT_EQ(fitGaugeSize(p), QSize(9 * 20 + 4 + 19, 18));
    EXPECT_EQ(layoutGauge(p).boxRect(3), QRect(30, 0, 9, 14));
    p.singleBorder = true;
    p.bevel = TEvGaugeBevel::bvNone;
    p.margin = 0;
    EXPECT_EQ(gaugeInset(p), 1);
    p.style = TEvGaugeStyle::gsImage;
    p.image = QSize(50, 10);
    EXPECT_EQ(fitGaugeSize(p), QSize(52, 12));
    p.style = TEvGaugeStyle::gsBar;
    EXPECT_EQ(fitGaugeSize(p), p.client);
}

TEST(GaugeGeometry, DerivedBoxNumberStaysUsable)
{
    GaugeParams p;
    p.boxNumber = 30; // box width 6, 196 / 7 = 28
    EXPECT_EQ(deriveGaugeBoxNumber(p), 28);
    p.client = QSize(3, 18); // narrower than the frame
    EXPECT_EQ(deriveGaugeBoxNumber(p), 30);
}

TEST(TEvGauge, RejectsValuesOutOfRange)
{
    TEvGauge g;
    g.setMaxValue(0);
    EXPECT_EQ(g.MaxValue(), 100);
    g.setMinValue(100);
    EXPECT_EQ(g.MinValue(), 0);
    g.setProgress(150);
    EXPECT_EQ(g.Progress(), 100);
    g.setProgress(-5);
    EXPECT_EQ(g.Progress(), 0);
    g.setBoxNumber(1);
    g.setBoxNumber(101);
    EXPECT_EQ(g.BoxNumber(), 20);
    g.setBoxSpace(0);
    g.setBoxSpace(11);
    EXPECT_EQ(g.BoxSpace(), 1);
    g.setMargin(10);
    EXPECT_EQ(g.Margin(), 1);
    g.Add(30);
    g.Add(-10);
    EXPECT_EQ(g.Progress(), 20);
}

TEST(TEvGauge, InitializeAppliesEachBoundInTurn)
{
    TEvGauge g;
    g.Initialize(200, 300);
    EXPECT_EQ(g.MinValue(), 0);
    EXPECT_EQ(g.MaxValue(), 300);
    EXPECT_EQ(g.Progress(), 0);
}

TEST(TEvGauge, AutoSizeSnapsToWholeBoxes)
{
    TEvGauge g;
    g.show();
    g.resize(150, 18);
    // 146 - 19 = 127 over 20: 7 each -> 7*20 + 4 + 19
    EXPECT_EQ(g.width(), 163);
    g.setAutoSize(false);
    g.resize(150, 18);
    EXPECT_EQ(g.width(), 150);
}

TEST(TEvGauge, WaitBarPaintsProportionally)
{
    TEvGauge g;
    g.setAutoSize(false);
    g.setBevelStyle(TEvGaugeBevel::bvNone);
    g.setMargin(0);
    g.setGaugeStyle(TEvGaugeStyle::gsBar);
    g.setColor(Qt::black);
    g.setBoxColor(QColor(0x80, 0xFF, 0x00));
    g.resize(183, 2);
    g.Initialize(0, 1);

    QImage empty = g.grab().toImage();
    EXPECT_EQ(empty.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(empty.pixelColor(182, 1), QColor(Qt::black));

    g.setProgress(1);
    QImage full = g.grab().toImage();
    EXPECT_EQ(full.pixelColor(0, 0), QColor(0x80, 0xFF, 0x00));
    EXPECT_EQ(full.pixelColor(182, 1), QColor(0x80, 0xFF, 0x00));
}

TEST(TEvGauge, DefaultBoxesPaintFourBoxes)
{
    TEvGauge g;
    g.setAutoSize(false);
    g.setColor(Qt::white);
    const QImage img = g.grab().toImage();
    const GaugeLayout l = layoutGauge(g.params());
    const int y = l.inset + 2;
    // Inside the fourth box, then the first pixel of the fifth.
    EXPECT_EQ(img.pixelColor(l.inset + l.boxRect(3).center().x(), y), g.BoxColor());
    EXPECT_EQ(img.pixelColor(l.inset + l.boxRect(4).left(), y), QColor(Qt::white));
}

} // namespace
