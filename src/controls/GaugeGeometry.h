#pragma once

#include <QRect>
#include <QSize>
#include <QString>

// Geometry of the progress gauge, free of widgets: what part of the content
// is filled and which size the gauge snaps to. The widget paints exactly
// what this says.
namespace volda::controls {

enum class TEvGaugeBevel { bvLowered, bvNone, bvRaised };
enum class TEvGaugeStyle { gsBoxes, gsBar, gsImage };

struct GaugeParams {
    QSize client{200, 18};
    TEvGaugeBevel bevel = TEvGaugeBevel::bvLowered;
    bool singleBorder = false;
    int margin = 1;
    TEvGaugeStyle style = TEvGaugeStyle::gsBoxes;
    int boxNumber = 20;
    int boxSpace = 1;
    int minValue = 0;
    int maxValue = 100;
    int progress = 20;
    QSize image; // size of the picture of gsImage; empty when none
};

struct GaugeLayout {
    int inset = 0;
    QSize content;      // the drawn content, placed at (inset, inset)
    float fraction = 0; // single precision, as the percentage is computed
    int boxWidth = 0;
    int filledBoxes = 0; // gsBoxes
    int filledWidth = 0; // gsBar and gsImage: width filled from the left
    int imageColumns = 0; // gsImage: columns of the picture scaled into it
    int percent = 0;
    int boxSpace = 0;
    // Box `index` (0-based) in content coordinates.
    QRect boxRect(int index) const;
};

// Frame width: bevel, single border and margin.
int gaugeInset(const GaugeParams& p);

// Box width for the client width: the boxes and the spaces between them
// share the inner width, rounded up.
int gaugeBoxWidth(const GaugeParams& p);

GaugeLayout layoutGauge(const GaugeParams& p);

// Size the gauge snaps to while it sizes itself: a whole number of boxes, or
// the picture's size plus the frame; unchanged otherwise.
QSize fitGaugeSize(const GaugeParams& p);

// Box count derived again from the width when the gauge does not size
// itself; `p.boxNumber` is the value just set. The result stays in 2..100
// (a width too small for two boxes keeps the value set).
int deriveGaugeBoxNumber(const GaugeParams& p);

// Integer nearest to x, halves to the even neighbour.
int roundHalfEven(double x);

} // namespace volda::controls
