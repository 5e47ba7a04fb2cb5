/*
 * Checks group bands, band events, sub-reports and images by laying out small definitions and
 * comparing the page texts, positions and printed sums. The tests start from a one-column report
 * on a page 1000 mm tall, so the output lands on page 0 and one list of texts shows the printing
 * order. Event handlers and sub-report sources run inside the layout call, so what they capture by
 * reference must still exist then.
 */
#include <gtest/gtest.h>

#include "platform/report/BandEvent.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/TableRowSource.h"
#include "support/TestImages.h"

using namespace volda;
using namespace volda::report;

namespace {

// The element's name repeats the field name, so a band event can address it, as setBold does with
// NOME.
ReportElement field(const QString& name, double left = 0.0)
{
    ReportElement e{ElementKind::Field, {left, 0, 40, 5}};
    e.field = name;
    e.name = name;
    return e;
}

ReportElement groupSum(const QString& name, const QString& fieldName, int level = -1)
{
    ReportElement e{ElementKind::Sum, {50, 0, 30, 5}};
    e.field = fieldName;
    e.name = name;
    e.sumScope = SumScope::Group;
    e.groupLevel = level;
    return e;
}

ReportElement label(const QString& text, const QString& region = {}, double top = 0.0)
{
    ReportElement e{ElementKind::Label, {0, top, 40, 5}, text};
    e.region = region;
    return e;
}

// Tall page, no margins to speak of: nothing breaks unless asked.
ReportDefinition plain()
{
    ReportDefinition d;
    d.pageSize = {100.0, 1000.0};
    d.margins = {0, 0, 0, 0};
    d.detail.height = 5.0;
    d.detail.elements = {field(QStringLiteral("NOME"))};
    return d;
}

// Rows come already ordered by GRUPO and then SUB, so each group is one unbroken run. The amounts
// double from row to row, so a sum over the wrong rows cannot match by chance: S is 1 + 2 + 4 =
// 7.00, N is 8 + 16 = 24.00.
TableRowSource regions()
{
    TableRowSource s;
    const QList<QStringList> rows = {
        {"S", "1", "a", "1.00"}, {"S", "1", "b", "2.00"}, {"S", "2", "c", "4.00"},
        {"N", "3", "d", "8.00"}, {"N", "3", "e", "16.00"},
    };
    for (const QStringList& r : rows) {
        s.append({{"GRUPO", r[0]}, {"SUB", r[1]}, {"NOME", r[2]}, {"VALOR", r[3]}});
    }
    return s;
}

} // namespace

TEST(ReportGroups, NestedHeadersAndFootersWrapTheirRowsWithLookAheadSums)
{
    ReportDefinition d = plain();
    ReportGroup outer{QStringLiteral("GRUPO")};
    outer.header.height = 5.0;
    outer.header.elements = {field(QStringLiteral("GRUPO")), groupSum(QStringLiteral("cabGrupo"), "VALOR")};
    outer.footer.height = 5.0;
    outer.footer.elements = {label(QStringLiteral("fim grupo")), groupSum(QStringLiteral("rodGrupo"), "VALOR")};
    ReportGroup inner{QStringLiteral("SUB")};
    inner.header.height = 5.0;
    inner.header.elements = {field(QStringLiteral("SUB")), groupSum(QStringLiteral("cabSub"), "VALOR")};
    // Listed from the outermost group inwards. SUB has no footer, so after row c only the GRUPO
    // footer prints.
    d.groups = {outer, inner};
    TableRowSource src = regions();

    const PageDocument doc = layoutReport(d, &src);

    EXPECT_EQ(doc.texts(0), (QStringList{"S", "7.00", "1", "3.00", "a", "b", "2", "4.00", "c",
                                         "fim grupo", "7.00", "N", "24.00", "3", "24.00", "d", "e",
                                         "fim grupo", "24.00"}));
    // Header sums are known before their rows print; every printed sum is
    // handed back in printing order.
    ASSERT_EQ(doc.printedSums.size(), 7);
    EXPECT_EQ(doc.printedSums.first().name, QStringLiteral("cabGrupo"));
    // rodGrupo prints twice, 7.00 for S and then 24.00 for N; the lookup by name gives the last.
    EXPECT_EQ(doc.printedSum(QStringLiteral("rodGrupo"))->toString(), QStringLiteral("24.00"));
}

TEST(ReportGroups, EventsFormatRowsAndHideBandsOrRegions)
{
    ReportDefinition d = plain();
    d.detail.beforePrint = [](BandEvent& e) {
        // A hidden band takes up no height: four rows of 5 mm remain, so the summary starts at 20
        // mm.
        if (e.field(QStringLiteral("NOME")) == QStringLiteral("b"))
            e.setBandVisible(false);
        e.setBold(QStringLiteral("NOME"), e.field(QStringLiteral("NOME")) == QStringLiteral("c"));
    };
    d.summary.height = 15.0;
    d.summary.elements = {label("primeira", "r1", 0), label("segunda", "r2", 5), label("depois", {}, 10)};
    // Each region is a name, a top and a height within the band. Hiding r1 takes its 5 mm out, so
    // segunda goes from 5 to 0 and depois from 10 to 5.
    d.summary.regions = {{"r1", 0, 5}, {"r2", 5, 5}};
    d.summary.beforePrint = [](BandEvent& e) { e.setRegionVisible(QStringLiteral("r1"), false); };
    TableRowSource src = regions();

    const PageDocument doc = layoutReport(d, &src);

    EXPECT_EQ(doc.texts(0), (QStringList{"a", "c", "d", "e", "segunda", "depois"}));
    const PageItem* c = nullptr;
    for (const PageItem& i : doc.pages[0].items) {
        if (i.text == QStringLiteral("c")) {
            c = &i;
        } else if (i.text == QStringLiteral("a")) {
            EXPECT_FALSE(i.font.bold);
        } else if (i.text == QStringLiteral("segunda")) {
            EXPECT_DOUBLE_EQ(i.rect.top(), 20.0); // moved up into the hidden region's place
        } else if (i.text == QStringLiteral("depois")) {
            EXPECT_DOUBLE_EQ(i.rect.top(), 25.0);
        }
    }
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->font.bold);
}

TEST(ReportGroups, SubReportsStackAndNestFollowingTheParentRow)
{
    // Parent rows are the groups S and N; each prints its own child rows.
    TableRowSource parents({{{"GRUPO", "S"}}, {{"GRUPO", "N"}}});
    TableRowSource all = regions();
    // Owns the child rows, since the source function hands out bare pointers. Growing the vector
    // moves the unique_ptrs and not the rows, so pointers returned earlier stay valid.
    std::vector<std::unique_ptr<TableRowSource>> children;

    auto child = std::make_shared<ReportDefinition>(plain());
    child->detail.elements = {field(QStringLiteral("NOME"), 10)};
    child->summary.height = 5.0;
    ReportElement total{ElementKind::Sum, {10, 0, 30, 5}};
    total.field = QStringLiteral("VALOR");
    total.name = QStringLiteral("totFilho");
    child->summary.elements = {total};

    auto stacked = std::make_shared<ReportDefinition>(plain());
    stacked->title.height = 5.0;
    stacked->title.elements = {label(QStringLiteral("segundo relatório"))};

    ReportDefinition d = plain();
    d.detail.elements = {field(QStringLiteral("GRUPO"))};
    d.detail.subReports = {{child, [&]() -> RowSource* {
                               auto rows = std::make_unique<TableRowSource>();
                               // The previous parent row left this source at its end; without the
                               // rewind, N would find no rows.
                               all.rewind();
                               while (all.next()) {
                                   // parents stands on the row being printed, so the filter keeps
                                   // a, b and c for S, then d and e for N.
                                   if (all.text("GRUPO") == parents.text("GRUPO"))
                                       rows->append({{"NOME", all.text("NOME")}, {"VALOR", all.text("VALOR")}});
                               }
                               children.push_back(std::move(rows));
                               return children.back().get();
                           }}};
    // With no source function, the stacked report prints just its title.
    d.summary.subReports = {{stacked, {}}};

    const PageDocument doc = layoutReport(d, &parents);

    EXPECT_EQ(doc.texts(0), (QStringList{"S", "a", "b", "c", "7.00", "N", "d", "e", "24.00",
                                         "segundo relatório"}));
    EXPECT_EQ(doc.printedSum(QStringLiteral("totFilho"))->toString(), QStringLiteral("24.00"));
}

TEST(ReportGroups, ImagesPrintFromBytesAndEmptyOnesAreLeftOut)
{
    ReportDefinition d = plain();
    d.title.height = 20.0;
    ReportElement logo{ElementKind::Image, {0, 0, 20, 20}};
    logo.name = QStringLiteral("logo");
    ReportElement brasao{ElementKind::Image, {30, 0, 20, 20}};
    brasao.name = QStringLiteral("brasao");
    d.title.elements = {logo, brasao};
    const QByteArray png = volda::test::pngBytes();
    // Only logo gets bytes; brasao stays empty and so leaves no item on the page.
    d.title.beforePrint = [png](BandEvent& e) { e.setImage(QStringLiteral("logo"), png); };

    const PageDocument doc = layoutReport(d, nullptr);

    int images = 0;
    for (const PageItem& i : doc.pages[0].items) {
        if (i.kind == ItemKind::Image) {
            ++images;
            EXPECT_EQ(i.image, png);
            EXPECT_EQ(i.name, QStringLiteral("logo"));
        }
    }
    EXPECT_EQ(images, 1);
}
