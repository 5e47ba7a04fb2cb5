#include <gtest/gtest.h>

#include "platform/report/ReportError.h"
#include "platform/report/ReportLayout.h"
#include "ReportFixture.h"

using namespace volda::report;
using volda::report::test::rows;
using volda::report::test::smallReport;

namespace {

int countOf(const QStringList& texts, const QString& text)
{
    return static_cast<int>(texts.count(text));
}

QStringList detailNames(const PageDocument& doc, int page)
{
    QStringList out;
    for (const QString& t : doc.texts(page)) {
        if (t.startsWith(QLatin1String("pessoa")))
            out.append(t);
    }
    return out;
}

} // namespace

TEST(ReportLayout, BreaksPagesNumbersThemAndKeepsRunningSums)
{
    TableRowSource source = rows(15);
    const PageDocument doc = layoutReport(smallReport(), &source);

    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(detailNames(doc, 0).size(), 6);
    EXPECT_EQ(detailNames(doc, 1).size(), 7);
    EXPECT_EQ(detailNames(doc, 2), (QStringList{"pessoa 14", "pessoa 15"}));

    for (int p = 0; p < 3; ++p) {
        const QStringList texts = doc.texts(p);
        EXPECT_EQ(texts.first(), "CABEÇALHO") << p;
        EXPECT_EQ(countOf(texts, QStringLiteral("Página %1 de 3").arg(p + 1)), 1) << p;
        EXPECT_EQ(countOf(texts, "TÍTULO"), p == 0 ? 1 : 0) << p;
    }
    // 1..6 + 0.60 = 21.60; 1..13 + 1.30 = 92.30; 1..15 + 1.50 = 121.50
    EXPECT_EQ(doc.texts(0).last(), "a transportar 21.60");
    EXPECT_EQ(doc.texts(1).last(), "a transportar 92.30");
    const QStringList last = doc.texts(2);
    EXPECT_EQ(last.mid(last.size() - 3),
              (QStringList{"TOTAL", "121.50", "a transportar 121.50"}));
    EXPECT_EQ(doc.totals.value("VALOR").toString(), "121.50");
}

TEST(ReportLayout, ItemsArePlacedInsideTheMarginsAndAboveTheFooter)
{
    TableRowSource source = rows(7);
    const PageDocument doc = layoutReport(smallReport(), &source);
    ASSERT_EQ(doc.pageCount(), 2);
    const QRectF first = doc.pages[0].items[0].rect;
    EXPECT_EQ(first, QRectF(5, 5, 40, 5)); // header label moved by the margins
    for (const PageItem& item : doc.pages[1].items) {
        if (item.text == "pessoa 7") {
            EXPECT_EQ(item.rect.top(), 15.0); // right under the header: no title
        }
        if (item.text.startsWith("a transportar")) {
            EXPECT_EQ(item.rect.top(), 85.0);
        }
    }
}

TEST(ReportLayout, NoDataGivesOneBlankPageWithTheFixedBands)
{
    TableRowSource empty;
    for (RowSource* source : {static_cast<RowSource*>(&empty), static_cast<RowSource*>(nullptr)}) {
        const PageDocument doc = layoutReport(smallReport(), source);
        ASSERT_EQ(doc.pageCount(), 1);
        EXPECT_EQ(doc.texts(0), (QStringList{"CABEÇALHO", "Página 1 de 1", "TÍTULO", "TOTAL", "0",
                                             "a transportar 0"}));
    }
}

TEST(ReportLayout, SummaryThatDoesNotFitGoesToANewPage)
{
    TableRowSource source = rows(6); // fills page 1 exactly
    const PageDocument doc = layoutReport(smallReport(), &source);
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(countOf(doc.texts(0), "TOTAL"), 0);
    EXPECT_EQ(doc.texts(1), (QStringList{"CABEÇALHO", "Página 2 de 2", "TOTAL", "21.60",
                                         "a transportar 21.60"}));
}

TEST(ReportLayout, SumsAreExactAndSkipBlanks)
{
    TableRowSource source({{{"VALOR", "0.10"}}, {{"VALOR", ""}}, {{"VALOR", " 0.20 "}},
                           {{"VALOR", "-0.05"}}});
    const PageDocument doc = layoutReport(smallReport(), &source);
    EXPECT_EQ(doc.totals.value("VALOR").toString(), "0.25");
}

TEST(ReportLayout, NonNumericSumFieldIsAnError)
{
    TableRowSource source({{{"VALOR", "1.00"}}, {{"VALOR", "abc"}}});
    try {
        layoutReport(smallReport(), &source);
        FAIL() << "expected ReportError";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains("abc"));
    }
}

TEST(ReportLayout, BandTallerThanAPageStillEnds)
{
    ReportDefinition d = smallReport();
    d.detail.height = 200.0;
    TableRowSource source = rows(2);
    const PageDocument doc = layoutReport(d, &source);
    // each row on a page of its own, then the summary
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(detailNames(doc, 0), QStringList{"pessoa 1"});
    EXPECT_EQ(detailNames(doc, 1), QStringList{"pessoa 2"});
    EXPECT_EQ(countOf(doc.texts(2), "TOTAL"), 1);
}
