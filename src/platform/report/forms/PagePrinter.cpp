/*
 * Prints a page document through one painter, starting a new printer page for each document page
 * after the first and scaling millimetres to device pixels.
 */
#include "platform/report/forms/PagePrinter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include "platform/report/PagePainter.h"

namespace volda::report {

bool printDocument(const PageDocument& document, QPrinter& printer)
{
    printer.setPageSize(QPageSize(document.pageSize, QPageSize::Millimeter));
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Resolution is in dots per inch: 300 dpi gives about 11.81 pixels per millimetre.
    const double pixelsPerMm = printer.resolution() / 25.4;
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0 && !printer.newPage())
            return false;
        paintPage(painter, document.pages.at(i), pixelsPerMm);
    }
    return painter.end();
}

} // namespace volda::report
