#include "platform/report/ReportLayout.h"

#include <QSet>

#include "platform/report/ReportError.h"

namespace volda::report {

namespace {

struct PendingPageNumber {
    int page;
    qsizetype item;
    QString pattern;
};

class Layout {
public:
    Layout(const ReportDefinition& definition, RowSource* source)
        : m_def(definition), m_source(source)
    {
        m_doc.pageSize = definition.pageSize;
        m_bodyBottom = definition.pageSize.height() - definition.margins.bottom()
            - (definition.pageFooter.isPrinted() ? definition.pageFooter.height : 0.0);
    }

    PageDocument run()
    {
        startPage();
        if (m_source) {
            m_source->rewind();
            while (m_source->next()) {
                // Break first, so a page footer's running sum holds only
                // the rows of its own pages.
                makeRoom(m_def.detail);
                addSums();
                placeFlowing(m_def.detail);
            }
        }
        placeFlowing(m_def.summary);
        finishPage();
        for (const PendingPageNumber& p : m_pageNumbers) {
            m_doc.pages[p.page].items[p.item].text =
                p.pattern.arg(p.page + 1).arg(m_doc.pageCount());
        }
        m_doc.totals = m_totals;
        return std::move(m_doc);
    }

private:
    void startPage()
    {
        m_doc.pages.append(Page{});
        m_y = m_def.margins.top();
        m_pageHasBody = false;
        place(m_def.pageHeader, m_y);
        m_y += bandHeight(m_def.pageHeader);
        if (m_doc.pageCount() == 1) {
            place(m_def.title, m_y);
            m_y += bandHeight(m_def.title);
        }
    }

    void finishPage()
    {
        place(m_def.pageFooter, m_bodyBottom);
    }

    // A band that does not fit goes to the next page, unless the page has
    // no body band yet (then it could never fit: place it anyway).
    void makeRoom(const ReportBand& band)
    {
        if (band.isPrinted() && m_y + band.height > m_bodyBottom + 1e-9 && m_pageHasBody) {
            finishPage();
            startPage();
        }
    }

    void placeFlowing(const ReportBand& band)
    {
        if (!band.isPrinted())
            return;
        makeRoom(band);
        place(band, m_y);
        m_y += band.height;
        m_pageHasBody = true;
    }

    static double bandHeight(const ReportBand& band) { return band.isPrinted() ? band.height : 0.0; }

    void place(const ReportBand& band, double top)
    {
        if (!band.isPrinted())
            return;
        Page& page = m_doc.pages.last();
        const double left = m_def.margins.left();
        for (const ReportElement& e : band.elements) {
            PageItem item;
            item.rect = e.rect.translated(left, top);
            item.font = e.font;
            item.alignment = e.alignment;
            switch (e.kind) {
            case ElementKind::Label:
                item.text = e.text;
                break;
            case ElementKind::Field:
                item.text = m_source ? m_source->text(e.field) : QString();
                break;
            case ElementKind::Sum: {
                const Decimal total = m_totals.value(e.field);
                item.text = e.formatSum ? e.formatSum(total) : total.toString();
                break;
            }
            case ElementKind::PageNumber:
                m_pageNumbers.append({m_doc.pageCount() - 1, page.items.size(), e.text});
                break;
            case ElementKind::Line:
                item.kind = ItemKind::Line;
                break;
            case ElementKind::Rect:
                item.kind = ItemKind::Rect;
                break;
            }
            page.items.append(item);
        }
    }

    void addSums()
    {
        for (const ReportBand* band : {&m_def.pageHeader, &m_def.title, &m_def.detail,
                                       &m_def.summary, &m_def.pageFooter}) {
            for (const ReportElement& e : band->elements) {
                if (e.kind != ElementKind::Sum || m_counted.contains(e.field))
                    continue;
                m_counted.insert(e.field);
                const QString text = m_source->text(e.field).trimmed();
                if (text.isEmpty())
                    continue;
                const auto value = Decimal::parse(text);
                if (!value) {
                    throw ReportError(QStringLiteral("Valor não numérico \"%1\" no campo %2 do relatório.")
                                          .arg(text, e.field));
                }
                m_totals[e.field] += *value;
            }
        }
        m_counted.clear();
    }

    const ReportDefinition& m_def;
    RowSource* m_source;
    PageDocument m_doc;
    QHash<QString, Decimal> m_totals;
    QSet<QString> m_counted;
    QList<PendingPageNumber> m_pageNumbers;
    double m_y = 0.0;
    double m_bodyBottom = 0.0;
    bool m_pageHasBody = false;
};

} // namespace

PageDocument layoutReport(const ReportDefinition& definition, RowSource* source)
{
    return Layout(definition, source).run();
}

} // namespace volda::report
