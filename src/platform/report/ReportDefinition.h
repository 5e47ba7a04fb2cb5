#pragma once

#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include "platform/report/ReportBand.h"

namespace volda::report {

// A group of consecutive rows with the same text in `field`: its header
// prints before the first row, its footer after the last. Groups nest in
// list order (the first is the outermost).
struct ReportGroup {
    QString field;
    ReportBand header;
    ReportBand footer;
};

// A banded report: the page header heads every page, the title follows it
// on the first page, group headers and footers wrap their rows, the detail
// band repeats once per row, the summary follows the last row and the page
// footer closes every page.
struct ReportDefinition {
    QSizeF pageSize{210.0, 297.0}; // A4 portrait, millimetres
    QMarginsF margins{6.35, 6.35, 6.35, 6.35};
    ReportBand pageHeader;
    ReportBand title;
    QList<ReportGroup> groups;
    ReportBand detail;
    ReportBand summary;
    ReportBand pageFooter;
};

} // namespace volda::report
