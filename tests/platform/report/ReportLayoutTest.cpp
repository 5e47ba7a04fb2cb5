#include <gtest/gtest.h>

#include "platform/report/ReportError.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/TextFit.h"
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

// A text that does not fit its rect on one line: an amount steps its font
// down, a label breaks into the lines its rect holds or steps down too;
// either way the whole text measures inside the rect. A text that fits is
// left alone.
TEST(ReportLayout, TextsFitTheirRectsWholeByWrappingOrSteppingDown)
{
    struct Case {
        const char* what;
        const char* text;
        QRectF rect;
        bool wordWrap;
        bool shrinks;
        int wraps; // 1 wraps, 0 one line, -1 either (the larger font wins)
    };
    const Case cases[] = {
        {"amount that fits", "1.934,32", {0, 0, 20, 4.2}, false, false, 0},
        {"amount wider than its column", "1.934.204,32", {0, 0, 12.0, 4.2}, false, true, 0},
        {"negative amount of a narrow column", "-101.238.160,41", {0, 0, 13.0, 4.2}, false, true, 0},
        {"label in a one-line rect", "(-) Transferências obrigatórias da União relativas às emendas individuais",
         {0, 0, 60, 4.2}, false, true, -1},
        {"label with room for two lines",
         "(-) Transferências obrigatórias da União relativas às emendas de bancada", {0, 0, 70, 9}, false, false, 1},
        {"wrapping label too long for its lines",
         "TOTAL III - RESTOS A PAGAR NÃO PROCESSADOS INSCRITOS NO EXERCÍCIO E EM EXERCÍCIOS ANTERIORES",
         {0, 0, 40, 7}, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReportDefinition d;
        d.pageSize = {100.0, 100.0};
        d.margins = {0, 0, 0, 0};
        d.title.height = 10;
        ReportElement e{ElementKind::Label, c.rect, QString::fromUtf8(c.text)};
        e.font.pointSize = 8.0;
        e.wordWrap = c.wordWrap;
        e.name = QStringLiteral("texto");
        d.title.elements = {e};
        const PageDocument doc = layoutReport(d, nullptr);
        const PageItem* item = doc.findNamed(QStringLiteral("texto"));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text, QString::fromUtf8(c.text)); // never cut
        EXPECT_EQ(item->font.pointSize < 8.0, c.shrinks) << item->font.pointSize;
        EXPECT_GE(item->font.pointSize, kSmallestPointSize);
        if (c.wraps >= 0) {
            EXPECT_EQ(item->wordWrap, c.wraps == 1);
        }
        const QSizeF used = textSize(item->font, item->text, item->rect.width(), item->wordWrap);
        EXPECT_LE(used.width(), item->rect.width() + 0.05);
        if (item->wordWrap) {
            EXPECT_LE(used.height(), item->rect.height() + 0.05);
        }
    }
}

// A sub-report kept together starts on a new page rather than leaving its
// captions at the foot of one and its rows on the next; one that is not
// flows on.
TEST(ReportLayout, ASubReportKeptTogetherStartsOnANewPageWhenItWouldBreak)
{
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept together" : "flowing");
        auto block = std::make_shared<ReportDefinition>();
        block->title.height = 10;
        block->title.elements = {{ElementKind::Label, {0, 0, 40, 5}, QStringLiteral("CAPTIONS")}};
        block->detail.height = 10;
        ReportElement name{ElementKind::Field, {0, 0, 50, 5}};
        name.field = QStringLiteral("NOME");
        block->detail.elements = {name};
        auto blockRows = std::make_shared<TableRowSource>();
        for (const char* n : {"linha 1", "linha 2", "linha 3"})
            blockRows->append({{QStringLiteral("NOME"), QString::fromLatin1(n)}});

        // Five of the six rows of the first page are taken: the block's
        // 40 mm do not fit in the 10 mm left.
        ReportDefinition d = smallReport();
        d.summary = {};
        TableRowSource source = rows(5);
        d.summary.subReports = {SubReport{block, [blockRows]() -> RowSource* { return blockRows.get(); }, keep}};
        const PageDocument doc = layoutReport(d, &source);

        int captionsPage = -1;
        int lastRowPage = -1;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const QStringList texts = doc.texts(p);
            if (texts.contains(QStringLiteral("CAPTIONS")))
                captionsPage = p;
            if (texts.contains(QStringLiteral("linha 3")))
                lastRowPage = p;
        }
        ASSERT_GE(captionsPage, 0);
        EXPECT_EQ(captionsPage, keep ? 1 : 0);
        EXPECT_EQ(lastRowPage, 1);
        // The trial leaves nothing behind: each page has its one header and
        // footer, the pages are numbered once.
        for (int p = 0; p < doc.pageCount(); ++p)
            EXPECT_EQ(countOf(doc.texts(p), QStringLiteral("CABEÇALHO")), 1);
        EXPECT_EQ(doc.pageCount(), 2);
        EXPECT_TRUE(doc.texts(1).contains(QStringLiteral("Página 2 de 2")));
    }
}

// Without the report face installed the layout stops and says which font
// is missing and how to install it, instead of measuring another face.
TEST(ReportLayout, AMissingFontIsNamedWithItsPackage)
{
    ReportFont instalada;
    EXPECT_GT(textSize(instalada, QStringLiteral("1.234,56")).width(), 0.0);
    ReportFont ausente;
    ausente.family = QStringLiteral("Fonte Ausente Do Teste");
    try {
        textSize(ausente, QStringLiteral("1.234,56"));
        ADD_FAILURE() << "measured with a face that is not installed";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Fonte Ausente Do Teste\""))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("fonts-liberation"))) << e.message().toStdString();
    }
}
