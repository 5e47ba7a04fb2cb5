#include "controls/GaugeGeometry.h"

#include <algorithm>
#include <cmath>

namespace volda::controls {

int roundHalfEven(double x)
{
    const double down = std::floor(x);
    const double diff = x - down;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(down, 2.0) != 0.0))
        return static_cast<int>(down) + 1;
    return static_cast<int>(down);
}

int gaugeInset(const GaugeParams& p)
{
    return (p.bevel != TEvGaugeBevel::bvNone ? 1 : 0) + (p.singleBorder ? 1 : 0) + p.margin;
}

int gaugeBoxWidth(const GaugeParams& p)
{
    if (p.boxNumber <= 0)
        return 0;
    const int w = p.client.width() - 2 * gaugeInset(p) - p.boxSpace * (p.boxNumber - 1);
    // Integer division truncates towards zero, as the box count derivation
    // expects for a gauge narrower than its frame.
    return w / p.boxNumber + (w % p.boxNumber > 0 ? 1 : 0);
}

QRect GaugeLayout::boxRect(int index) const
{
    return QRect(index * (boxWidth + boxSpace), 0, boxWidth, content.height());
}

GaugeLayout layoutGauge(const GaugeParams& p)
{
    GaugeLayout l;
    l.inset = gaugeInset(p);
    l.content = QSize(std::max(0, p.client.width() - 2 * l.inset),
                      std::max(0, p.client.height() - 2 * l.inset));
    l.fraction = p.maxValue > p.minValue
        ? static_cast<float>(p.progress - p.minValue) / static_cast<float>(p.maxValue - p.minValue)
        : 0.0f;
    l.boxWidth = std::max(0, gaugeBoxWidth(p));
    l.boxSpace = p.boxSpace;
    const double fraction = l.fraction;
    l.filledBoxes = roundHalfEven(fraction * p.boxNumber);
    l.filledWidth = roundHalfEven(l.content.width() * fraction);
    l.imageColumns = roundHalfEven(p.image.width() * fraction);
    l.percent = roundHalfEven(fraction * 100.0);
    return l;
}

QSize fitGaugeSize(const GaugeParams& p)
{
    const int inset = gaugeInset(p);
    if (p.style == TEvGaugeStyle::gsBoxes) {
        const int width = gaugeBoxWidth(p) * p.boxNumber + 2 * inset + p.boxSpace * (p.boxNumber - 1);
        return QSize(width, p.client.height());
    }
    if (p.style == TEvGaugeStyle::gsImage && !p.image.isEmpty())
        return QSize(p.image.width() + 2 * inset, p.image.height() + 2 * inset);
    return p.client;
}

int deriveGaugeBoxNumber(const GaugeParams& p)
{
    const int step = gaugeBoxWidth(p) + p.boxSpace;
    if (step <= 0)
        return p.boxNumber;
    const float x = static_cast<float>(p.client.width() - 2 * gaugeInset(p)) / static_cast<float>(step);
    const int count = static_cast<int>(std::trunc(x)) + (x != std::trunc(x) ? 1 : 0);
    return count >= 2 && count <= 100 ? count : p.boxNumber;
}

} // namespace volda::controls
