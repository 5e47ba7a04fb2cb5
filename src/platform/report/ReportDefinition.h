#pragma once

#include <QMarginsF>
#include <QSizeF>

#include "platform/report/ReportBand.h"

namespace volda::report {

// A banded report: the page header heads every page, the title follows it
// on the first page, the detail band repeats once per row, the summary
// follows the last row and the page footer closes every page.
struct ReportDefinition {
    QSizeF pageSize{210.0, 297.0}; // A4 portrait, millimetres
    QMarginsF margins{6.35, 6.35, 6.35, 6.35};
    ReportBand pageHeader;
    ReportBand title;
    ReportBand detail;
    ReportBand summary;
    ReportBand pageFooter;
};

} // namespace volda::report
