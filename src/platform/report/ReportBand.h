#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>
#include <Qt>

#include "platform/db/Decimal.h"
#include "platform/report/ReportFont.h"

namespace volda::report {

class RowSource;
class BandEvent;
struct ReportDefinition;

enum class ElementKind {
    Label,      // fixed `text`
    Field,      // `field` of the current row
    Sum,        // total of `field` (numeric text, '.' decimals), see SumScope
    PageNumber, // `text` with %1 = page number, %2 = page count
    Line,
    Rect,
    Image,      // `image` bytes (a logo or coat of arms read from a blob)
};

enum class SumScope {
    Running, // every row of the report (or sub-report) up to this band
    Group,   // every row of the enclosing group, also in its header (looked ahead)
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
    // Shows a field's text (display format); the text as read when empty.
    std::function<QString(const QString&)> formatField;
    // Name for band events and for the printed-sum list.
    QString name;
    // Region the element belongs to (empty: none); a hidden region's
    // elements do not print.
    QString region;
    bool visible = true;
    SumScope sumScope = SumScope::Running;
    // Group of a Group sum: index into the definition's groups; -1 = the
    // innermost group around the band (the band's own group for a group
    // header or footer).
    int groupLevel = -1;
    QByteArray image;
    // Texts longer than the rect's width break into lines inside it.
    bool wordWrap = false;
};

// A part of a band that print-time code shows or hides as a whole. A
// hidden region gives its height back: elements below it move up and the
// band shrinks.
struct ReportRegion {
    QString name;
    double top = 0.0;
    double height = 0.0;
    bool visible = true;
};

// A report printed inside another one, after the band that holds it (several
// stack in order). It flows with the parent's pages: its title, groups,
// detail and summary print, its page header and footer do not. `source` is
// asked each time the band prints, so a sub-report in a detail band can
// follow the parent's current row; null prints only title and summary.
struct SubReport {
    std::shared_ptr<ReportDefinition> definition;
    std::function<RowSource*()> source;
    // The whole sub-report (title, rows, summary and what it holds) starts
    // on a new page when it would otherwise break across one: a block that
    // is read as a whole, such as a check with its captions.
    bool keepTogether = false;
};

// A horizontal strip of the report; a band of height 0 is not printed
// (its sub-reports still are).
struct ReportBand {
    double height = 0.0;
    QList<ReportElement> elements;
    QList<ReportRegion> regions;
    QList<SubReport> subReports;
    // Runs each time the band is about to print (per row for the detail),
    // and may change what prints (see BandEvent).
    std::function<void(BandEvent&)> beforePrint;

    bool isPrinted() const { return height > 0.0; }
};

} // namespace volda::report
