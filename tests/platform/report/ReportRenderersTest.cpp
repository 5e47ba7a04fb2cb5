#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportExporter.h"
#include "platform/report/ReportLayout.h"

using namespace volda::report;

namespace {

const QString kAuthor = QStringLiteral("Quellvar Sociedade Civil Ltda. - Software");

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

PageDocument sampleDocument(int rowCount = 15)
{
    TableRowSource source = volda::report::test::rows(rowCount);
    return layoutReport(volda::report::test::smallReport(), &source);
}

ReportSettings exportSettings()
{
    ReportSettings s;
    s.pdf = {QStringLiteral("Relação"), kAuthor, QStringLiteral("VOLDA"), true};
    s.xlsx = {QStringLiteral("KOLV 8.0"), kAuthor, {ExportComponent::Text}};
    return s;
}

// One member of an .xlsx, read with unzip.
QByteArray zipMember(const QString& zip, const QString& member)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    unzip.waitForFinished(10000);
    return unzip.readAllStandardOutput();
}

} // namespace

TEST(PdfRenderer, WritesAPdfWithAuthorAndPdfAIdentification)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rel.pdf");
    renderPdf(sampleDocument(), path, exportSettings().pdf);

    const QByteArray bytes = readAll(path);
    ASSERT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.contains(kAuthor.toUtf8()));
    EXPECT_TRUE(bytes.contains("<pdfaid:part>1</pdfaid:part>"));
    EXPECT_TRUE(bytes.contains("<pdfaid:conformance>B</pdfaid:conformance>"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "),
              3);
}

TEST(PdfRenderer, UnwritablePathIsAReportError)
{
    EXPECT_THROW(renderPdf(sampleDocument(), "/nonexistent-dir/x/rel.pdf", exportSettings().pdf),
                 ReportError);
    EXPECT_THROW(renderXlsx(sampleDocument(), "/nonexistent-dir/x/rel.xlsx", exportSettings().xlsx),
                 ReportError);
}

TEST(XlsxRenderer, WritesTextCellsRowByRowWithTheProperties)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rel.xlsx");
    renderXlsx(sampleDocument(2), path, exportSettings().xlsx);

    const QByteArray bytes = readAll(path);
    ASSERT_TRUE(bytes.startsWith("PK\x03\x04"));
    if (QStandardPaths::findExecutable("unzip").isEmpty())
        GTEST_SKIP() << "unzip not installed: only the zip header was checked";

    const QString strings = QString::fromUtf8(zipMember(path, "xl/sharedStrings.xml"));
    for (const char* text : {"CABEÇALHO", "Página 1 de 1", "TÍTULO", "pessoa 2", "3.20"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(zipMember(path, "docProps/core.xml").contains(kAuthor.toUtf8()));
    EXPECT_TRUE(zipMember(path, "docProps/custom.xml").contains("KOLV 8.0"));

    // One sheet row per line of texts, one column per left edge (5, 55 and
    // 65 mm): header A1 B1, title A2, rows A3 C3 and A4 C4, summary A5 C5,
    // footer C6.
    const QByteArray sheet = zipMember(path, "xl/worksheets/sheet1.xml");
    QStringList cells;
    for (qsizetype at = sheet.indexOf("<c r=\""); at >= 0; at = sheet.indexOf("<c r=\"", at + 1))
        cells.append(QString::fromLatin1(sheet.mid(at + 6, sheet.indexOf('"', at + 6) - at - 6)));
    EXPECT_EQ(cells, (QStringList{"A1", "B1", "A2", "A3", "C3", "A4", "C4", "A5", "C5", "C6"}));
}

TEST(XlsxRenderer, WithoutTheTextComponentTheSheetIsEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rel.xlsx");
    XlsxOptions options = exportSettings().xlsx;
    options.components = {ExportComponent::Line, ExportComponent::Shape};
    renderXlsx(sampleDocument(2), path, options);
    if (QStandardPaths::findExecutable("unzip").isEmpty())
        GTEST_SKIP() << "unzip not installed";
    EXPECT_FALSE(zipMember(path, "xl/worksheets/sheet1.xml").contains("<c "));
}

TEST(ReportExporter, OpensOnlyASpreadsheetAndOnlyWhenAsked)
{
    QTemporaryDir dir;
    const PageDocument doc = sampleDocument(1);
    struct Case {
        const char* device;
        bool openAfter;
        bool opened;
    };
    for (const Case& c : {Case{"PDF", true, false}, Case{"XLS", true, true}, Case{"XLS", false, false}}) {
        ReportSettings settings = exportSettings();
        settings.openSpreadsheetAfterExport = c.openAfter;
        const QString path = dir.filePath(QStringLiteral("out-%1-%2").arg(c.device).arg(c.openAfter));
        QStringList opened;
        exportDocument(doc, settings, c.device, path, [&](const QString& p) { opened.append(p); });
        EXPECT_GT(QFile(path).size(), 0) << c.device;
        EXPECT_EQ(opened, c.opened ? QStringList{path} : QStringList{}) << c.device << c.openAfter;
    }
    EXPECT_THROW(exportDocument(doc, exportSettings(), "RTF", dir.filePath("x"), {}), ReportError);
}
