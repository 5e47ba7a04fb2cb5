#pragma once

#include <QHash>
#include <QList>
#include <QSizeF>
#include <QStringList>

#include "platform/db/Decimal.h"
#include "platform/report/PageItem.h"

namespace volda::report {

struct Page {
    QList<PageItem> items;
};

// The finished report: what the preview, the printer and the file exports
// all render. Sizes in millimetres.
class PageDocument {
public:
    QSizeF pageSize{210.0, 297.0};
    QList<Page> pages;
    // Grand totals of the summed fields, by field name.
    QHash<QString, Decimal> totals;

    int pageCount() const { return static_cast<int>(pages.size()); }
    // Texts of a page's text items in reading order (top to bottom, then
    // left to right).
    QStringList texts(int page) const;
    // Texts of every page, in page order.
    QStringList allTexts() const;
};

} // namespace volda::report
