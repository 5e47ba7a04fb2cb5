#pragma once

#include <QSizeF>
#include <QString>

#include "platform/report/PageItem.h"

namespace volda::report {

// Smallest size a text steps down to so that it fits its rect.
constexpr double kSmallestPointSize = 4.0;

// Size in millimetres that `text` takes in `font` as the PDF and the
// printer draw it; with `width` > 0 and `wrap`, broken into lines inside
// that width (a word longer than the width sticks out). A font whose family
// is not installed throws ReportError naming it and the package to install.
QSizeF textSize(const ReportFont& font, const QString& text, double width = 0.0, bool wrap = false);

// Makes a text item's whole text show inside its rect. A text that fits on
// one line stays as it is. Otherwise a text with blanks (a label) breaks
// into lines when its rect holds them, and the font steps down by half
// points until the text fits, one line or wrapped, so an amount is never
// cut. At the smallest size the text is left as it stands.
void fitText(PageItem& item);

} // namespace volda::report
