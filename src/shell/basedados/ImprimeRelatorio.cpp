#include "shell/basedados/ImprimeRelatorio.h"

namespace volda::shell {

namespace {
const QString kAutor = QStringLiteral("Quellvar Sociedade Civil Ltda. - Software");
}

void applyStandardReportSettings(report::ReportSettings& s)
{
    using report::ExportComponent;
    s.pageDisplay = report::PageDisplay::Continuous;
    s.zoomPercent = 100;
    s.textSearchEnabled = true;
    s.searchBoxVisible = true;
    s.defaultFileDevice = QStringLiteral("PDF");
    s.pdf.author = kAutor;
    s.pdf.pdfA = true;
    s.xlsx.application = QStringLiteral("KOLV 8.0");
    s.xlsx.author = kAutor;
    // Lines, shapes and tables stay out of the spreadsheet.
    s.xlsx.components = {ExportComponent::Text, ExportComponent::Image, ExportComponent::RichText,
                         ExportComponent::BarCode, ExportComponent::Other};
    s.openSpreadsheetAfterExport = true;
    s.blankReportWhenNoData = true;
    s.emailEnabled = true;
}

void ImprimeRelatorio(report::Report& relatorio, report::ReportViewer& viewer,
                      const report::DatasetControls& controles)
{
    report::RowSource* pipeline = relatorio.mainPipeline();
    // Only what was switched off is switched on again, so callers that
    // count nested disables stay balanced.
    const bool desligou = pipeline && !pipeline->isEmpty();
    if (desligou && controles.disable)
        controles.disable();

    applyStandardReportSettings(relatorio.settings());

    relatorio.print(viewer);

    if (desligou && controles.enable)
        controles.enable();
}

} // namespace volda::shell
