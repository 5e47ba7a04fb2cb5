#pragma once

#include <QWidget>

#include "platform/report/PageDocument.h"
#include "platform/report/ReportSettings.h"

namespace volda::report {

// Draws the pages of a document at a zoom: all of them one below the other
// (continuous) or only the current one. Marks one highlighted item.
class PagesCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PagesCanvas(QWidget* parent = nullptr);

    void setDocument(const PageDocument* document, PageDisplay display, int zoomPercent);
    void setCurrentPage(int page);
    int currentPage() const { return m_currentPage; }
    void setHighlight(int page, qsizetype item);
    // Widget rectangle of an item (on the current page in single-page mode).
    QRect itemRect(int page, qsizetype item) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double pixelsPerMm() const;
    int pageTop(int page) const;
    QSize pagePixels() const;
    void resizeToPages();

    const PageDocument* m_document = nullptr;
    PageDisplay m_display = PageDisplay::Continuous;
    int m_zoomPercent = 100;
    int m_currentPage = 0;
    int m_highlightPage = -1;
    qsizetype m_highlightItem = -1;
};

} // namespace volda::report
