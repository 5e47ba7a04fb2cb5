#pragma once

#include <QString>

#include "platform/report/PageDocument.h"

namespace volda::report {

struct PdfOptions {
    QString title;
    QString author;
    QString creator;
    bool pdfA = false; // PDF/A-1b
};

// Writes `document` as a PDF file at `path`. Throws ReportError when the
// file cannot be written.
void renderPdf(const PageDocument& document, const QString& path, const PdfOptions& options);

} // namespace volda::report
