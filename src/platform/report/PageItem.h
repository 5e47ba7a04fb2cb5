#pragma once

#include <QRectF>
#include <QString>
#include <Qt>

#include "platform/report/ReportFont.h"

namespace volda::report {

enum class ItemKind { Text, Line, Rect };

// One positioned item of a page. Geometry in millimetres from the page's
// top-left corner; a line runs from the rect's top-left to its bottom-right.
struct PageItem {
    ItemKind kind = ItemKind::Text;
    QRectF rect;
    QString text;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

} // namespace volda::report
