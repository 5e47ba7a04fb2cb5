#include "platform/report/ReportExporter.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/report/PdfRenderer.h"
#include "platform/report/ReportError.h"
#include "platform/report/XlsxRenderer.h"

namespace volda::report {

FileOpener desktopFileOpener()
{
    return [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

SpreadsheetOpening exportDocument(const PageDocument& document, const ReportSettings& settings,
                                  const QString& device, const QString& path, const FileOpener& opener)
{
    if (device == QLatin1String("PDF")) {
        renderPdf(document, path, settings.pdf);
        return SpreadsheetOpening::NotAsked;
    }
    if (device == QLatin1String("XLS")) {
        renderXlsx(document, path, settings.xlsx);
        if (!settings.openSpreadsheetAfterExport || !opener)
            return SpreadsheetOpening::NotAsked;
        return opener(path) ? SpreadsheetOpening::Opened : SpreadsheetOpening::Failed;
    }
    throw ReportError(QStringLiteral("Formato de arquivo desconhecido: \"%1\".").arg(device));
}

} // namespace volda::report
