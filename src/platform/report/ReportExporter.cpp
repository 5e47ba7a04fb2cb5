#include "platform/report/ReportExporter.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/report/PdfRenderer.h"
#include "platform/report/ProgramDetailsLog.h"
#include "platform/report/ReportError.h"
#include "platform/report/XlsxRenderer.h"

namespace volda::report {

namespace {

void paraLogDoPrograma(QtMsgType, const QMessageLogContext&, const QString& texto)
{
    if (const DetailsLog& log = programDetailsLog())
        log(texto);
}

} // namespace

FileOpener desktopFileOpener()
{
    return [](const QString& path) {
        // Where no launcher is found Qt says so in English on stderr; the
        // preview tells the user in Portuguese, so Qt's line goes to the log.
        const QtMessageHandler anterior = qInstallMessageHandler(paraLogDoPrograma);
        const bool aberto = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        qInstallMessageHandler(anterior);
        return aberto;
    };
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
