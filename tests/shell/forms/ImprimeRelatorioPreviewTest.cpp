/*
 * Opens the preview of a one-row report through ImprimeRelatorio and checks its search and the two
 * callbacks. The call blocks until the preview closes, so a timer set beforehand does the
 * inspecting and closing from inside the modal loop.
 */
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/report/TableRowSource.h"
#include "platform/report/forms/ReportPreview.h"
#include "shell/forms/ImprimeRelatorioPreview.h"

using namespace volda::report;

TEST(ImprimeRelatorioPreview, ShowsTheSearchablePreviewAndReturnsWhenItCloses)
{
    ReportDefinition d;
    d.detail.height = 5;
    ReportElement nome{ElementKind::Field, {0, 0, 50, 5}};
    nome.field = "NOME";
    d.detail.elements = {nome};
    TableRowSource rows({{{"NOME", "Prefeitura"}}});
    Report report(d, &rows);

    bool searchVisible = false;
    int found = -1;
    // Has to be queued before the blocking call; it fires once that call runs its event loop.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        auto* preview = modal->findChild<ReportPreview*>();
        ASSERT_NE(preview, nullptr);
        searchVisible = preview->searchBox()->isVisible();
        found = preview->find("prefeitura");
        modal->close();
    });
    QStringList events;
    volda::shell::ImprimeRelatorio(report, {[&] { events.append("disable"); },
                                            [&] { events.append("enable"); }});

    EXPECT_TRUE(searchVisible);
    // The row says "Prefeitura" and the search "prefeitura", so the single hit also shows that
    // case is ignored.
    EXPECT_EQ(found, 1);
    EXPECT_EQ(events, (QStringList{"disable", "enable"}));
}
