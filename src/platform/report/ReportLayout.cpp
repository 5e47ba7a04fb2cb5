#include "platform/report/ReportLayout.h"

#include <algorithm>
#include <vector>

#include <QSet>

#include "platform/report/BandEvent.h"
#include "platform/report/ReportError.h"
#include "platform/report/TextFit.h"

namespace volda::report {

namespace {

struct PendingPageNumber {
    int page;
    qsizetype item;
    QString pattern;
};

Decimal parseAmount(const QString& raw, const QString& field)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return Decimal();
    const auto value = Decimal::parse(text);
    if (!value) {
        throw ReportError(QStringLiteral("Valor não numérico \"%1\" no campo %2 do relatório.")
                              .arg(text, field));
    }
    return *value;
}

// One report being printed: the main one or a sub-report flowing inside it.
struct Flow {
    const ReportDefinition* def = nullptr;
    RowSource* source = nullptr;
    bool onRow = false;
    QHash<QString, Decimal> totals;                     // running sums
    std::vector<int> breakLevel;                        // per row: outermost group opening there
    std::vector<std::vector<QHash<QString, Decimal>>> groupTotals; // per level, per instance
    std::vector<int> instance;                          // current instance per level
    int bandGroup = -1;                                 // group of the band printing now
};

// Every band of a definition, for collecting the fields its sums need.
QList<const ReportBand*> bandsOf(const ReportDefinition& def)
{
    QList<const ReportBand*> out{&def.pageHeader, &def.title, &def.detail, &def.summary, &def.pageFooter};
    for (const ReportGroup& g : def.groups)
        out << &g.header << &g.footer;
    return out;
}

class Layout;

class Event : public BandEvent {
public:
    Event(ReportBand* band, const Layout& layout, const Flow& flow)
        : BandEvent(band), m_layout(layout), m_flow(flow) {}
    QString field(const QString& name) const override
    {
        return m_flow.onRow && m_flow.source ? m_flow.source->text(name) : QString();
    }
    Decimal sum(const QString& field) const override { return m_flow.totals.value(field); }
    Decimal groupSum(int level, const QString& field) const override
    {
        if (level < 0 || level >= int(m_flow.groupTotals.size()) || m_flow.instance[level] < 0)
            return Decimal();
        return m_flow.groupTotals[level][m_flow.instance[level]].value(field);
    }
    int pageNumber() const override;

private:
    const Layout& m_layout;
    const Flow& m_flow;
};

class Layout {
public:
    Layout(const ReportDefinition& definition, RowSource* source) : m_def(definition)
    {
        m_doc.pageSize = definition.pageSize;
        m_bodyBottom = definition.pageSize.height() - definition.margins.bottom()
            - (definition.pageFooter.isPrinted() ? definition.pageFooter.height : 0.0);
        m_main.def = &definition;
        m_main.source = source;
    }

    PageDocument run()
    {
        m_flows.push_back(&m_main);
        startPage();
        body(m_main);
        finishPage();
        for (const PendingPageNumber& p : m_pageNumbers) {
            PageItem& item = m_doc.pages[p.page].items[p.item];
            item.text = p.pattern.arg(p.page + 1).arg(m_doc.pageCount());
            fitText(item);
        }
        m_doc.totals = m_main.totals;
        return std::move(m_doc);
    }

    int pageCount() const { return m_doc.pageCount(); }

private:
    // Groups, rows and summary of one flow (the title of the main report
    // prints with the first page header).
    void body(Flow& flow)
    {
        const ReportDefinition& def = *flow.def;
        const int levels = int(def.groups.size());
        if (&flow != &m_main)
            printBand(flow, def.title);
        lookAhead(flow);
        flow.instance.assign(levels, -1);
        if (flow.source) {
            flow.source->rewind();
            const int rows = int(flow.breakLevel.size());
            for (int i = 0; i < rows && flow.source->next(); ++i) {
                flow.onRow = true;
                for (int g = flow.breakLevel[i]; g < levels; ++g) {
                    ++flow.instance[g];
                    flow.bandGroup = g;
                    printBand(flow, def.groups[g].header);
                }
                flow.bandGroup = levels - 1;
                printBand(flow, def.detail, true);
                const int next = i + 1 < rows ? flow.breakLevel[i + 1] : 0;
                for (int g = levels - 1; g >= next; --g) {
                    flow.bandGroup = g;
                    printBand(flow, def.groups[g].footer);
                }
            }
        }
        flow.onRow = false;
        flow.bandGroup = -1;
        printBand(flow, def.summary);
    }

    // First pass: where each group instance starts and its sums, so group
    // headers can show the totals of rows still to come.
    void lookAhead(Flow& flow)
    {
        const ReportDefinition& def = *flow.def;
        const int levels = int(def.groups.size());
        flow.breakLevel.clear();
        flow.groupTotals.assign(levels, {});
        if (!flow.source)
            return;
        QSet<QString> groupFields;
        for (const ReportBand* band : bandsOf(def)) {
            for (const ReportElement& e : band->elements) {
                if (e.kind == ElementKind::Sum && e.sumScope == SumScope::Group)
                    groupFields.insert(e.field);
            }
        }
        QStringList previous;
        flow.source->rewind();
        while (flow.source->next()) {
            QStringList keys;
            for (const ReportGroup& g : def.groups)
                keys << flow.source->text(g.field);
            int level = levels;
            if (flow.breakLevel.empty()) {
                level = 0;
            } else {
                for (int g = 0; g < levels; ++g) {
                    if (keys[g] != previous[g]) {
                        level = g;
                        break;
                    }
                }
            }
            flow.breakLevel.push_back(level);
            for (int g = level; g < levels; ++g)
                flow.groupTotals[g].emplace_back();
            for (const QString& f : groupFields) {
                const Decimal v = parseAmount(flow.source->text(f), f);
                for (int g = 0; g < levels; ++g)
                    flow.groupTotals[g].back()[f] += v;
            }
            previous = keys;
        }
    }

    void startPage()
    {
        m_doc.pages.append(Page{});
        m_y = m_def.margins.top();
        m_pageHasBody = false;
        placeFixed(m_main, m_def.pageHeader, m_y);
        if (m_doc.pageCount() == 1)
            placeFixed(m_main, m_def.title, m_y);
    }

    void finishPage()
    {
        double y = m_bodyBottom;
        placeFixed(m_main, m_def.pageFooter, y);
    }

    // Page bands: printed where they stand, events included.
    void placeFixed(Flow& flow, const ReportBand& band, double& y)
    {
        ReportBand copy = band;
        if (!prepare(flow, copy))
            return;
        place(flow, copy, y);
        y += copy.height;
    }

    // Runs the band's event on a copy and applies hidden regions; false
    // when the band does not print.
    bool prepare(Flow& flow, ReportBand& band)
    {
        if (band.beforePrint) {
            Event event(&band, *this, flow);
            band.beforePrint(event);
            if (!event.bandVisible())
                return false;
        }
        QList<ReportRegion> hidden;
        for (const ReportRegion& r : band.regions) {
            if (!r.visible)
                hidden << r;
        }
        std::sort(hidden.begin(), hidden.end(),
                  [](const ReportRegion& a, const ReportRegion& b) { return a.top > b.top; });
        for (const ReportRegion& r : hidden) {
            QList<ReportElement> kept;
            for (ReportElement& e : band.elements) {
                if (e.region == r.name)
                    continue;
                if (e.rect.top() >= r.top + r.height - 1e-9)
                    e.rect.translate(0.0, -r.height);
                kept << e;
            }
            band.elements = kept;
            band.height = std::max(0.0, band.height - r.height);
        }
        return true;
    }

    // A body band: event, page break when it does not fit, sums, placing,
    // then its sub-reports in order.
    void printBand(Flow& flow, const ReportBand& source, bool detail = false)
    {
        ReportBand band = source;
        const bool printed = prepare(flow, band);
        if (printed && band.isPrinted()) {
            makeRoom(band.height);
            if (detail)
                addSums(flow);
            place(flow, band, m_y);
            m_y += band.height;
            m_pageHasBody = true;
        } else if (detail) {
            addSums(flow);
        }
        if (!printed)
            return;
        for (const SubReport& sub : band.subReports) {
            if (!sub.definition)
                continue;
            if (sub.keepTogether && m_pageHasBody && breaksPage(sub)) {
                finishPage();
                startPage();
            }
            printSubReport(sub);
        }
    }

    void printSubReport(const SubReport& sub)
    {
        Flow child;
        child.def = sub.definition.get();
        child.source = sub.source ? sub.source() : nullptr;
        m_flows.push_back(&child);
        body(child);
        m_flows.pop_back();
    }

    // Lays the sub-report out from here as a trial and takes it back: true
    // when it would not end on this page.
    bool breaksPage(const SubReport& sub)
    {
        const PageDocument doc = m_doc;
        const QList<PendingPageNumber> pageNumbers = m_pageNumbers;
        const double y = m_y;
        const bool pageHasBody = m_pageHasBody;
        const int pages = m_doc.pageCount();
        printSubReport(sub);
        const bool broke = m_doc.pageCount() != pages;
        m_doc = doc;
        m_pageNumbers = pageNumbers;
        m_y = y;
        m_pageHasBody = pageHasBody;
        return broke;
    }

    // A band that does not fit goes to the next page, unless the page has
    // no body band yet (then it could never fit: place it anyway).
    void makeRoom(double height)
    {
        if (height > 0.0 && m_y + height > m_bodyBottom + 1e-9 && m_pageHasBody) {
            finishPage();
            startPage();
        }
    }

    void place(Flow& flow, const ReportBand& band, double top)
    {
        if (!band.isPrinted())
            return;
        Page& page = m_doc.pages.last();
        const double left = m_def.margins.left();
        for (const ReportElement& e : band.elements) {
            if (!e.visible)
                continue;
            PageItem item;
            item.rect = e.rect.translated(left, top);
            item.font = e.font;
            item.alignment = e.alignment;
            item.name = e.name;
            item.wordWrap = e.wordWrap;
            switch (e.kind) {
            case ElementKind::Label:
                item.text = e.text;
                break;
            case ElementKind::Field: {
                const QString raw = flow.onRow && flow.source ? flow.source->text(e.field) : QString();
                item.text = e.formatField ? e.formatField(raw) : raw;
                break;
            }
            case ElementKind::Sum: {
                Decimal total;
                if (e.sumScope == SumScope::Group) {
                    const int level = e.groupLevel >= 0 ? e.groupLevel : flow.bandGroup;
                    if (level >= 0 && level < int(flow.instance.size()) && flow.instance[level] >= 0)
                        total = flow.groupTotals[level][flow.instance[level]].value(e.field);
                } else {
                    total = flow.totals.value(e.field);
                }
                item.text = e.formatSum ? e.formatSum(total) : total.toString();
                m_doc.printedSums.append({e.name, e.field, total, m_doc.pageCount()});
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
            case ElementKind::Image:
                if (e.image.isEmpty())
                    continue;
                item.kind = ItemKind::Image;
                item.image = e.image;
                break;
            }
            fitText(item);
            page.items.append(item);
        }
    }

    // Running sums of the flow's current row, each field once.
    void addSums(Flow& flow)
    {
        QSet<QString> counted;
        for (const ReportBand* band : bandsOf(*flow.def)) {
            for (const ReportElement& e : band->elements) {
                if (e.kind != ElementKind::Sum || e.sumScope != SumScope::Running || counted.contains(e.field))
                    continue;
                counted.insert(e.field);
                flow.totals[e.field] += parseAmount(flow.source->text(e.field), e.field);
            }
        }
    }

    const ReportDefinition& m_def;
    Flow m_main;
    std::vector<Flow*> m_flows;
    PageDocument m_doc;
    QList<PendingPageNumber> m_pageNumbers;
    double m_y = 0.0;
    double m_bodyBottom = 0.0;
    bool m_pageHasBody = false;
};

int Event::pageNumber() const
{
    return m_layout.pageCount();
}

} // namespace

PageDocument layoutReport(const ReportDefinition& definition, RowSource* source)
{
    return Layout(definition, source).run();
}

} // namespace volda::report
