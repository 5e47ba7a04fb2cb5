#pragma once

#include <QSet>
#include <QString>

#include "platform/report/PageDocument.h"

namespace volda::report {

// Element kinds a spreadsheet export may carry. The page document holds
// texts, lines and rectangles; only texts have a cell form.
enum class ExportComponent { Text, Image, RichText, BarCode, Other, Line, Shape, Table };

struct XlsxOptions {
    QString application;
    QString author;
    QSet<ExportComponent> components;
};

// Writes `document` as a one-sheet .xlsx at `path`: each row of texts
// (items sharing a top edge) becomes a sheet row, each distinct left edge
// of the document a column. An amount as the page prints it ("1.934,20",
// "-0,75", "22,37%") becomes a number cell whose format shows it the same
// way; other texts are text cells. The application name is stored as the custom
// property "Application" (the library fixes the standard one). Throws
// ReportError when the file cannot be written.
void renderXlsx(const PageDocument& document, const QString& path, const XlsxOptions& options);

} // namespace volda::report
