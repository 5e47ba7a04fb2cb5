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

// Writes `document` as a PDF file at `path` through the atomic writer: the
// file appears whole or not at all, and an earlier file of that name stays
// as it was until the new one is complete. Throws ReportError naming the
// file and the reason (disk full, permission, not a folder...) when it
// cannot be written.
void renderPdf(const PageDocument& document, const QString& path, const PdfOptions& options);

} // namespace volda::report
