#include "platform/report/Report.h"

#include "platform/report/ReportLayout.h"

namespace volda::report {

PageDocument Report::generate() const
{
    return layoutReport(m_definition, m_pipeline);
}

void Report::print(ReportViewer& viewer) const
{
    if (!m_settings.blankReportWhenNoData && m_pipeline && m_pipeline->isEmpty())
        return;
    const PageDocument document = generate();
    viewer.show(document, m_settings);
}

} // namespace volda::report
