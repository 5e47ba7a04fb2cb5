/*
 * The tests run ImprimeRelatorio on a one-label, one-sum report and look at what reaches a fake
 * viewer. The viewer and the dataset-control callbacks append to one shared list of strings, so a
 * single comparison checks which calls happened and in what order. The cases cover the settings it
 * forces, when the controls are switched, and what the caller sees when rendering or the preview
 * throws.
 */
#include <stdexcept>

#include <QStringList>

#include <gtest/gtest.h>

#include "platform/report/ReportError.h"
#include "platform/report/TableRowSource.h"
#include "shell/basedados/ImprimeRelatorio.h"

using namespace volda::report;
using volda::shell::ImprimeRelatorio;

namespace {

// Records what reached the screen and when, against the control switches.
class RecordingViewer : public ReportViewer {
public:
    // The list is kept by reference and must outlive the viewer, which is why each test declares
    // events first.
    explicit RecordingViewer(QStringList& events, bool fail = false) : m_events(events), m_fail(fail) {}

    void show(const PageDocument& document, const ReportSettings& settings) override
    {
        // Logged before the possible throw, so a failed preview still leaves "show" in the list.
        m_events.append("show");
        if (m_fail)
            throw std::runtime_error("preview failed");
        shownDocument = document;
        shownSettings = settings;
    }

    PageDocument shownDocument;
    ReportSettings shownSettings;

private:
    QStringList& m_events;
    bool m_fail;
};

ReportDefinition oneFieldReport()
{
    ReportDefinition d;
    d.title.height = 10;
    d.title.elements = {{ElementKind::Label, {0, 0, 50, 5}, "RELAÇÃO"}};
    d.detail.height = 5;
    // A Sum in the detail band prints the running total once per row: values 1.50 and 2.25 give
    // "1.50" and then "3.75".
    ReportElement valor{ElementKind::Sum, {0, 0, 50, 5}};
    valor.field = "VALOR";
    d.detail.elements = {valor};
    return d;
}

DatasetControls recordingControls(QStringList& events)
{
    // The first callback switches the controls off and the second switches them on; both write to
    // the caller's list.
    return {[&events] { events.append("disable"); }, [&events] { events.append("enable"); }};
}

} // namespace

TEST(ImprimeRelatorio, AppliesTheStandardSettings)
{
    QStringList events;
    Report report(oneFieldReport());
    report.settings().zoomPercent = 50; // the caller's own choices are overridden
    report.settings().defaultFileDevice = "XLS";
    report.settings().blankReportWhenNoData = false;
    // Unlike the values set just above, the document title belongs to the caller and must come
    // through unchanged.
    report.settings().pdf.title = "Relação de problemas";
    RecordingViewer viewer(events);

    ImprimeRelatorio(report, viewer);

    const ReportSettings& s = viewer.shownSettings;
    EXPECT_EQ(s.pageDisplay, PageDisplay::Continuous);
    EXPECT_EQ(s.zoomPercent, 100);
    EXPECT_TRUE(s.textSearchEnabled);
    EXPECT_TRUE(s.searchBoxVisible);
    EXPECT_EQ(s.defaultFileDevice, "PDF");
    EXPECT_EQ(s.pdf.author, "Quellvar Sociedade Civil Ltda. - Software");
    EXPECT_TRUE(s.pdf.pdfA);
    EXPECT_EQ(s.pdf.title, "Relação de problemas");
    EXPECT_EQ(s.xlsx.application, "KOLV 8.0");
    EXPECT_EQ(s.xlsx.author, "Quellvar Sociedade Civil Ltda. - Software");
    EXPECT_EQ(s.xlsx.components,
              (QSet<ExportComponent>{ExportComponent::Text, ExportComponent::Image,
                                     ExportComponent::RichText, ExportComponent::BarCode,
                                     ExportComponent::Other}));
    EXPECT_TRUE(s.openSpreadsheetAfterExport);
    EXPECT_TRUE(s.blankReportWhenNoData);
    EXPECT_TRUE(s.emailEnabled);
}

TEST(ImprimeRelatorio, SwitchesTheDatasetControlsOffOnlyWhenThePipelineHasRows)
{
    TableRowSource withRows({{{"VALOR", "1.50"}}, {{"VALOR", "2.25"}}});
    TableRowSource empty;
    struct Case {
        const char* name;
        // A null pipeline and an empty one must behave alike: one page with the title only, and
        // neither callback called.
        RowSource* pipeline;
        QStringList events;
        QStringList texts;
    };
    const Case cases[] = {
        {"rows", &withRows, {"disable", "show", "enable"}, {"RELAÇÃO", "1.50", "3.75"}},
        {"empty dataset: blank report", &empty, {"show"}, {"RELAÇÃO"}},
        {"no pipeline", nullptr, {"show"}, {"RELAÇÃO"}},
    };
    for (const Case& c : cases) {
        QStringList events;
        Report report(oneFieldReport(), c.pipeline);
        RecordingViewer viewer(events);
        ImprimeRelatorio(report, viewer, recordingControls(events));
        EXPECT_EQ(events, c.events) << c.name;
        ASSERT_EQ(viewer.shownDocument.pageCount(), 1) << c.name;
        EXPECT_EQ(viewer.shownDocument.texts(0), c.texts) << c.name;
    }
}

TEST(ImprimeRelatorio, AnEngineErrorReachesTheCallerAndLeavesTheControlsOff)
{
    // "x" cannot be summed, so the engine throws after the controls went off and before the viewer
    // is called.
    TableRowSource badSum({{{"VALOR", "x"}}});
    TableRowSource fine({{{"VALOR", "1"}}});
    {
        QStringList events;
        Report report(oneFieldReport(), &badSum);
        RecordingViewer viewer(events);
        EXPECT_THROW(ImprimeRelatorio(report, viewer, recordingControls(events)), ReportError);
        EXPECT_EQ(events, QStringList{"disable"});
    }
    {
        QStringList events;
        Report report(oneFieldReport(), &fine);
        RecordingViewer viewer(events, /*fail=*/true);
        EXPECT_THROW(ImprimeRelatorio(report, viewer, recordingControls(events)), std::runtime_error);
        // The preview was reached and threw, so "enable" is missing: switching back on happens
        // only after show returns.
        EXPECT_EQ(events, (QStringList{"disable", "show"}));
    }
}
