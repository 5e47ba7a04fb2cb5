#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <Qt>

#include "platform/report/ReportFont.h"

namespace volda::report {

enum class ItemKind { Text, Line, Rect, Image };

// One positioned item of a page. Geometry in millimetres from the page's
// top-left corner; a line runs from the rect's top-left to its bottom-right.
// An image holds the picture's file bytes (PNG, JPEG, BMP) and is drawn
// inside its rect keeping its proportions.
struct PageItem {
    ItemKind kind = ItemKind::Text;
    QRectF rect;
    QString text;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QByteArray image;
    // Text items may carry the name of the report element they came from,
    // so tests and callers can find them.
    QString name;
    bool wordWrap = false;
};

} // namespace volda::report
