#pragma once

#include <QString>

#include "platform/report/ReportViewer.h"

namespace volda::report {

// The print device of a run without a window: the document is written as a
// PDF file (PDF/A when the settings ask for it) instead of being previewed.
class PdfFileViewer : public ReportViewer {
public:
    explicit PdfFileViewer(QString path) : m_path(std::move(path)) {}
    void show(const PageDocument& document, const ReportSettings& settings) override;
    // Pages written by the last show (0 before).
    int pages() const { return m_pages; }

private:
    QString m_path;
    int m_pages = 0;
};

} // namespace volda::report
