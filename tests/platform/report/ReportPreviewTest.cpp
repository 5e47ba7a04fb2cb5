#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ProgramDetailsLog.h"
#include "platform/report/TextFit.h"
#include "platform/report/forms/PagesCanvas.h"
#include "platform/report/forms/ReportPreview.h"
#include "support/RecordingMessageDialogs.h"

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

// In the preview's dialog, Enter in the search box searches and presses no
// button: no print dialog opens.
TEST(ReportPreview, EnterInTheSearchBoxOnlySearches)
{
    const PageDocument doc = sampleDocument();
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* preview = new ReportPreview(doc, previewSettings(), {}, &dialog);
    layout->addWidget(preview);
    dialog.show();
    preview->searchBox()->setFocus();
    preview->searchBox()->setText(QStringLiteral("pessoa 12"));

    // A modal dialog that opens would run its own loop: this closes it and
    // says which it was.
    QString opened;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &dialog) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    closer.start(50);
    QTest::keyClick(preview->searchBox(), Qt::Key_Return);
    QTest::keyClick(preview->searchBox(), Qt::Key_Enter);
    // The search is done once it shows its match; a dialog the keys queued
    // would open while the posted events are handled, and be closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->matchPage() == 1; }, 5000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    closer.stop();

    EXPECT_TRUE(opened.isEmpty()) << opened.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(preview->matchPage(), 1);
    EXPECT_EQ(doc.pages[1].items[preview->matchItem()].text, "pessoa 12");
}

// Exporting tells the user where the file went, why it could not be written,
// or that no spreadsheet program opened the sheet.
TEST(ReportPreview, ExportSaysWhatBecameOfTheFile)
{
    const PageDocument doc = sampleDocument();
    QTemporaryDir dir;
    struct Case {
        const char* what;
        bool pdf;
        bool openerAnswers;
        const char* file;
        volda::ui::DialogType type;
        const char* says;
    };
    const Case cases[] = {
        {"pdf", true, true, "rel.pdf", volda::ui::DialogType::Information, "Relatório gravado em"},
        {"planilha aberta", false, true, "rel.xlsx", volda::ui::DialogType::Information, "Planilha gravada em"},
        {"sem programa de planilhas", false, false, "rel2.xlsx", volda::ui::DialogType::Warning,
         "nenhum programa de planilhas pôde abri-la"},
        {"pasta inexistente", true, true, "nao/existe/rel.pdf", volda::ui::DialogType::Error, "pasta não encontrada"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReportSettings settings = previewSettings();
        settings.openSpreadsheetAfterExport = true;
        volda::test::RecordingMessageDialogs dialogs;
        const bool answers = c.openerAnswers;
        ReportPreview preview(doc, settings, [answers](const QString&) { return answers; }, nullptr, &dialogs);
        const QString path = dir.filePath(QString::fromUtf8(c.file));
        preview.exportTo(path, c.pdf);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].type, c.type);
        EXPECT_TRUE(dialogs.shown()[0].text.contains(QString::fromUtf8(c.says))) << dialogs.shown()[0].text.toStdString();
        EXPECT_TRUE(dialogs.shown()[0].text.contains(path)) << dialogs.shown()[0].text.toStdString();
    }
}

// What the spreadsheet library prints when it fails (English "[ERROR]"
// lines) goes to the program's log, not to the terminal; the user reads the
// Portuguese reason and where the technical text was kept.
TEST(ReportPreview, TheSpreadsheetLibrarysOwnLinesGoToTheLog)
{
    QTemporaryDir dir;
    QStringList logged;
    volda::report::setProgramDetailsLog([&logged](const QString& details) {
        logged << details;
        return QStringLiteral("/var/log/volda/detalhes.log");
    });
    volda::test::RecordingMessageDialogs dialogs;
    ReportPreview preview(sampleDocument(), previewSettings(), {}, nullptr, &dialogs);
    const QString terminal = dir.filePath("stderr.txt");
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int fd = ::open(QFile::encodeName(terminal).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
    // Files cannot grow past a few bytes: the library fails and says so.
    struct rlimit before {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    struct rlimit small = before;
    small.rlim_cur = 512;
    const auto previous = ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    preview.exportTo(dir.filePath("rel.xlsx"), false);
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, previous);
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    volda::report::setProgramDetailsLog({});

    QFile printed(terminal);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_FALSE(printed.readAll().contains("[ERROR]"));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const QString shown = dialogs.shown()[0].text;
    EXPECT_FALSE(shown.contains(QStringLiteral("[ERROR]"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Detalhes técnicos em /var/log/volda/detalhes.log"))) << shown.toStdString();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains(QStringLiteral("[ERROR]"))) << logged[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("rel.xlsx")));
}

// A zoomed preview draws a text at the scale of its rect, as the layout
// measured it, give or take the font engine's rounding to whole pixels.
TEST(ReportPreview, TextsFollowTheZoomOfThePage)
{
    PageItem item;
    item.rect = QRectF(0, 0, 120, 10);
    item.text = QStringLiteral("SOLUÇÃO: INFORME A UNIDADE DE MEDIDA PARA CADA ITEM");
    item.font.pointSize = 10;
    const Page page{{item}};
    const double measured = textSize(item.font, item.text).width();
    for (const double zoom : {0.5, 0.96, 1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        QImage image(int(130 * 4 * zoom), int(12 * 4 * zoom), QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);  // 96 dpi
        image.setDotsPerMeterY(3780);
        image.fill(Qt::white);
        const double pixelsPerMm = 96.0 / 25.4 * zoom;
        {
            QPainter painter(&image);
            paintPage(painter, page, pixelsPerMm);
        }
        int right = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < 128)
                    right = x;
        const double pixelSize = item.font.pointSize * 96.0 / 72.0 * zoom;
        EXPECT_NEAR(right / pixelsPerMm, measured, measured * 0.5 / pixelSize + 1.0);
    }
}

// A search from the box that matches nothing tells the user, in Portuguese;
// one that matches says nothing.
TEST(ReportPreview, ASearchWithNoMatchSaysSo)
{
    const PageDocument doc = sampleDocument();
    volda::test::RecordingMessageDialogs dialogs;
    ReportPreview preview(doc, previewSettings(), {}, nullptr, &dialogs);
    preview.show();
    preview.searchBox()->setText(QStringLiteral("pessoa 12"));
    QTest::keyClick(preview.searchBox(), Qt::Key_Return);
    EXPECT_EQ(preview.matchPage(), 1);
    EXPECT_TRUE(dialogs.shown().empty());

    preview.searchBox()->setText(QStringLiteral("inexistente"));
    QTest::keyClick(preview.searchBox(), Qt::Key_Return);
    EXPECT_EQ(preview.matchPage(), -1);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].type, volda::ui::DialogType::Information);
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("Nenhuma ocorrência de \"inexistente\" foi encontrada no relatório."));
}
