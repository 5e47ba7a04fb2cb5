#include <QLineEdit>

#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/forms/PagesCanvas.h"
#include "platform/report/forms/ReportPreview.h"

using namespace volda::report;

namespace {

PageDocument sampleDocument()
{
    TableRowSource source = volda::report::test::rows(15);
    return layoutReport(volda::report::test::smallReport(), &source);
}

ReportSettings previewSettings()
{
    ReportSettings s;
    s.pageDisplay = PageDisplay::Continuous;
    s.zoomPercent = 100;
    s.textSearchEnabled = true;
    s.searchBoxVisible = true;
    return s;
}

} // namespace

TEST(ReportPreview, SearchFindsTextOnAnyPageAndCyclesThroughMatches)
{
    const PageDocument doc = sampleDocument();
    ReportPreview preview(doc, previewSettings(), {});
    preview.show();
    EXPECT_TRUE(preview.searchBox()->isVisible());

    EXPECT_EQ(preview.find("PESSOA 10"), 1); // case-insensitive
    EXPECT_EQ(preview.matchPage(), 1);
    EXPECT_EQ(doc.pages[1].items[preview.matchItem()].text, "pessoa 10");

    EXPECT_EQ(preview.find("Página 3"), 1);
    EXPECT_EQ(preview.matchPage(), 2);

    // "pessoa 1", "pessoa 10".."pessoa 15": the second search moves on
    EXPECT_EQ(preview.find("pessoa 1"), 7);
    const int firstPage = preview.matchPage();
    const qsizetype firstItem = preview.matchItem();
    preview.find("pessoa 1");
    EXPECT_FALSE(preview.matchPage() == firstPage && preview.matchItem() == firstItem);

    EXPECT_EQ(preview.find("inexistente"), 0);
    EXPECT_EQ(preview.matchPage(), -1);
}

TEST(ReportPreview, ContinuousDisplayAt100PercentShowsEveryPage)
{
    const PageDocument doc = sampleDocument();
    ReportPreview preview(doc, previewSettings(), {});
    auto* canvas = preview.findChild<PagesCanvas*>();
    ASSERT_NE(canvas, nullptr);
    const double pageHeight = 100.0 * canvas->logicalDpiY() / 25.4;
    EXPECT_GE(canvas->minimumHeight(), 3 * pageHeight);
    EXPECT_NEAR(canvas->minimumWidth(), 100.0 * canvas->logicalDpiX() / 25.4, 30.0);
}

TEST(ReportPreview, SearchBoxHiddenWhenSearchIsOff)
{
    const PageDocument doc = sampleDocument();
    ReportSettings settings = previewSettings();
    settings.textSearchEnabled = false;
    ReportPreview preview(doc, settings, {});
    preview.show();
    EXPECT_FALSE(preview.searchBox()->isVisible());
    EXPECT_EQ(preview.find("pessoa"), 0);
}
