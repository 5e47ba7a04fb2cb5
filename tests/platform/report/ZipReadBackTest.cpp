#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/XlsxRenderer.h"
#include "platform/report/ZipReadBack.h"

using namespace volda::report;

namespace {

// A spreadsheet of the renderer, with enough rows for its sheet to be
// compressed with dynamic codes.
QByteArray spreadsheet()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rel.xlsx");
    TableRowSource source = volda::report::test::rows(300);
    renderXlsx(layoutReport(volda::report::test::smallReport(), &source), path,
               {QStringLiteral("KOLV 8.0"), QStringLiteral("Autor"), {ExportComponent::Text}});
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Every entry reads back as unzip reads it.
TEST(ZipReadBack, ReadsEveryEntryAsUnzipDoes)
{
    const QByteArray zip = spreadsheet();
    const ZipReadBack r = readZip(zip);
    ASSERT_EQ(r.fault, QString());
    ASSERT_GE(r.entries.size(), 9);
    EXPECT_EQ(spreadsheetFault(zip), QString());
    if (QStandardPaths::findExecutable("unzip").isEmpty())
        GTEST_SKIP() << "unzip not installed: the entries were checked against their own CRC only";
    QTemporaryDir dir;
    const QString path = dir.filePath("rel.xlsx");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(zip) == zip.size());
    f.close();
    for (const ZipEntry& e : r.entries) {
        QProcess unzip;
        // unzip reads a name as a pattern: "[" stands for itself as "[[]".
        unzip.start(QStringLiteral("unzip"),
                    {QStringLiteral("-p"), path, QString(e.name).replace(u'[', QStringLiteral("[[]"))});
        ASSERT_TRUE(unzip.waitForFinished(10000));
        EXPECT_EQ(e.data, unzip.readAllStandardOutput()) << e.name.toStdString();
    }
}

// A damaged archive names what it lost.
TEST(ZipReadBack, ADamagedArchiveIsAFault)
{
    const QByteArray zip = spreadsheet();
    const ZipReadBack whole = readZip(zip);
    ASSERT_EQ(whole.fault, QString());
    const qsizetype sheet = zip.indexOf("xl/worksheets/sheet1.xml");
    ASSERT_GT(sheet, 0);
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* fault;
    };
    QByteArray flipped = zip;
    flipped[sheet + 24 + 200] = char(flipped[sheet + 24 + 200] ^ 0x10);
    const Case cases[] = {
        {"cortado no meio", zip.left(zip.size() / 2), "fim do diretório central"},
        {"sem o último byte", zip.chopped(1), "fim do diretório central"},
        {"um bit trocado na planilha", flipped, "xl/worksheets/sheet1.xml: "},
        {"vazio", QByteArray(), "fim do diretório central"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString fault = spreadsheetFault(c.bytes);
        EXPECT_TRUE(fault.contains(QString::fromUtf8(c.fault))) << fault.toStdString();
    }
}
