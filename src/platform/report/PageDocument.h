#pragma once

#include <optional>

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

// A sum as it printed: the element's name, the field summed and the value
// shown, on a 1-based page. Callers take totals they need from here.
struct PrintedSum {
    QString name;
    QString field;
    Decimal value;
    int page = 0;
};

// The finished report: what the preview, the printer and the file exports
// all render. Sizes in millimetres.
class PageDocument {
public:
    QSizeF pageSize{210.0, 297.0};
    QList<Page> pages;
    // Grand totals of the summed fields, by field name.
    QHash<QString, Decimal> totals;
    // Every sum element printed, in printing order.
    QList<PrintedSum> printedSums;

    int pageCount() const { return static_cast<int>(pages.size()); }
    // Texts of a page's text items in reading order (top to bottom, then
    // left to right).
    QStringList texts(int page) const;
    // Texts of every page, in page order.
    QStringList allTexts() const;
    // The first text item printed from the element `name` on any page
    // (nullptr when none).
    const PageItem* findNamed(const QString& name) const;
    // Last printed value of the sum element `name` (nullopt when none).
    std::optional<Decimal> printedSum(const QString& name) const;
};

} // namespace volda::report
