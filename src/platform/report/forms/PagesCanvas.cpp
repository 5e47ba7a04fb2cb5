/*
 * Shows a page document on a grey widget, either one page at a time or all in a column. The
 * setters store the state and request a repaint; paintEvent and the widget size both derive from
 * pagePixels and pageTop, so layout and drawing agree. The document is held by pointer and must
 * stay alive while it is shown.
 */
#include "platform/report/forms/PagesCanvas.h"

#include <QPainter>

#include "platform/report/PagePainter.h"

namespace volda::report {

namespace {
constexpr int kGap = 12;
}

PagesCanvas::PagesCanvas(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::gray);
    setPalette(p);
}

void PagesCanvas::setDocument(const PageDocument* document, PageDisplay display, int zoomPercent)
{
    m_document = document;
    m_display = display;
    // Zero or a negative zoom falls back to 100 percent.
    m_zoomPercent = zoomPercent > 0 ? zoomPercent : 100;
    m_currentPage = 0;
    m_highlightPage = -1;
    m_highlightItem = -1;
    resizeToPages();
    update();
}

void PagesCanvas::setCurrentPage(int page)
{
    if (!m_document || page < 0 || page >= m_document->pageCount())
        return;
    m_currentPage = page;
    update();
}

void PagesCanvas::setHighlight(int page, qsizetype item)
{
    m_highlightPage = page;
    m_highlightItem = item;
    // On a single-page display the highlighted page must become the current one to be seen; a page
    // out of range leaves the current one as it was.
    if (m_display == PageDisplay::SinglePage && page >= 0)
        setCurrentPage(page);
    update();
}

double PagesCanvas::pixelsPerMm() const
{
    // At 96 dpi and 150 percent this is about 5.67 pixels per millimetre.
    return logicalDpiX() / 25.4 * m_zoomPercent / 100.0;
}

QSize PagesCanvas::pagePixels() const
{
    if (!m_document)
        return {};
    const double k = pixelsPerMm();
    return QSize(qRound(m_document->pageSize.width() * k), qRound(m_document->pageSize.height() * k));
}

int PagesCanvas::pageTop(int page) const
{
    if (m_display == PageDisplay::SinglePage)
        return kGap;
    // With pages 1000 pixels high, page 2 starts at 12 + 2 * 1012 = 2036.
    return kGap + page * (pagePixels().height() + kGap);
}

void PagesCanvas::resizeToPages()
{
    const QSize page = pagePixels();
    const int shown = !m_document ? 0 : (m_display == PageDisplay::SinglePage ? 1 : m_document->pageCount());
    setMinimumSize(page.width() + 2 * kGap, kGap + shown * (page.height() + kGap));
    resize(minimumSize());
}

// Only the page is checked: item must be a valid index into that page's items. The result is
// rounded outwards to whole pixels, so it covers the item.
QRect PagesCanvas::itemRect(int page, qsizetype item) const
{
    if (!m_document || page < 0 || page >= m_document->pageCount())
        return {};
    const QRectF mm = m_document->pages.at(page).items.at(item).rect;
    const double k = pixelsPerMm();
    return QRectF(kGap + mm.left() * k, pageTop(page) + mm.top() * k, mm.width() * k, mm.height() * k)
        .toAlignedRect();
}

void PagesCanvas::paintEvent(QPaintEvent*)
{
    if (!m_document)
        return;
    QPainter painter(this);
    const QSize size = pagePixels();
    for (int i = 0; i < m_document->pageCount(); ++i) {
        if (m_display == PageDisplay::SinglePage && i != m_currentPage)
            continue;
        const QRect pageRect(QPoint(kGap, pageTop(i)), size);
        painter.fillRect(pageRect, Qt::white);
        // Filled before the page is painted, so the item's text stays on top.
        if (i == m_highlightPage && m_highlightItem >= 0)
            painter.fillRect(itemRect(i, m_highlightItem), QColor(255, 235, 120));
        painter.save();
        painter.translate(pageRect.topLeft());
        paintPage(painter, m_document->pages.at(i), pixelsPerMm());
        // Undoes the shift; the next page's rectangle is in widget coordinates again.
        painter.restore();
    }
}

} // namespace volda::report
