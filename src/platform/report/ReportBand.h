#pragma once

#include <functional>

#include <QList>
#include <QRectF>
#include <QString>
#include <Qt>

#include "platform/db/Decimal.h"
#include "platform/report/ReportFont.h"

namespace volda::report {

enum class ElementKind {
    Label,      // fixed `text`
    Field,      // `field` of the current row
    Sum,        // running total of `field` (numeric text, '.' decimals)
    PageNumber, // `text` with %1 = page number, %2 = page count
    Line,
    Rect,
};

// An element of a band; `rect` in millimetres from the band's top-left.
struct ReportElement {
    ElementKind kind = ElementKind::Label;
    QRectF rect;
    QString text;
    QString field;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Shows a sum; the plain decimal text when empty.
    std::function<QString(const Decimal&)> formatSum;
};

// A horizontal strip of the report; a band of height 0 is not printed.
struct ReportBand {
    double height = 0.0;
    QList<ReportElement> elements;

    bool isPrinted() const { return height > 0.0; }
};

} // namespace volda::report
