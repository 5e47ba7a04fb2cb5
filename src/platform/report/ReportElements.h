#pragma once

#include <QRectF>
#include <QString>
#include <Qt>

#include "platform/report/ReportBand.h"

namespace volda::report {

// The elements report definitions build most: text in `points` (left-aligned
// and vertically centred unless told), and a horizontal rule `width`
// millimetres long at `y` from the band's left edge.
ReportElement label(const QRectF& rect, const QString& text, double points, bool bold = false,
                    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
ReportElement rule(double y, double width);

} // namespace volda::report
