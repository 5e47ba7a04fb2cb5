#include "platform/report/PdfFileViewer.h"

#include "platform/report/PdfRenderer.h"

namespace volda::report {

void PdfFileViewer::show(const PageDocument& document, const ReportSettings& settings)
{
    renderPdf(document, m_path, settings.pdf);
    m_pages = document.pageCount();
}

} // namespace volda::report
