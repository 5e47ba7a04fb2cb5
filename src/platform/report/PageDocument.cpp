#include "platform/report/PageDocument.h"

#include <algorithm>

namespace volda::report {

QStringList PageDocument::texts(int page) const
{
    QList<const PageItem*> items;
    for (const PageItem& item : pages.at(page).items) {
        if (item.kind == ItemKind::Text)
            items.append(&item);
    }
    std::stable_sort(items.begin(), items.end(), [](const PageItem* a, const PageItem* b) {
        if (a->rect.top() != b->rect.top())
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (const PageItem* item : items)
        out.append(item->text);
    return out;
}

QStringList PageDocument::allTexts() const
{
    QStringList out;
    for (int i = 0; i < pageCount(); ++i)
        out += texts(i);
    return out;
}

const PageItem* PageDocument::findNamed(const QString& name) const
{
    for (const Page& page : pages) {
        for (const PageItem& item : page.items) {
            if (item.name == name)
                return &item;
        }
    }
    return nullptr;
}

std::optional<Decimal> PageDocument::printedSum(const QString& name) const
{
    for (auto it = printedSums.crbegin(); it != printedSums.crend(); ++it) {
        if (it->name == name)
            return it->value;
    }
    return std::nullopt;
}

} // namespace volda::report
