#pragma once

#include <QString>

#include "platform/report/PdfRenderer.h"
#include "platform/report/XlsxRenderer.h"

namespace volda::report {

enum class PageDisplay { SinglePage, Continuous };

// How a report behaves in its preview and its file exports.
struct ReportSettings {
    PageDisplay pageDisplay = PageDisplay::SinglePage;
    int zoomPercent = 100;
    bool textSearchEnabled = false;
    bool searchBoxVisible = false;
    // File device offered first when exporting: "PDF" or "XLS".
    QString defaultFileDevice = QStringLiteral("PDF");
    PdfOptions pdf;
    XlsxOptions xlsx;
    bool openSpreadsheetAfterExport = false;
    // With no data rows the report prints blank (header, title, summary,
    // footer) instead of showing nothing.
    bool blankReportWhenNoData = true;
    // No mail client exists on this platform: the flag is kept, the preview
    // offers no sending.
    bool emailEnabled = false;
};

} // namespace volda::report
