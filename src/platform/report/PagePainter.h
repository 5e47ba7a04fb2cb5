#pragma once

class QPainter;

#include "platform/report/PageDocument.h"

namespace volda::report {

// Paints one page of a document with `pixelsPerMm` device pixels per
// millimetre, the page's top-left corner at the painter's origin. Font
// sizes stay in points, which the painter's device maps to its own
// resolution.
void paintPage(QPainter& painter, const Page& page, double pixelsPerMm);

} // namespace volda::report
