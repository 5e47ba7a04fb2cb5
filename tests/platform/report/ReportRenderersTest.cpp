#include <cerrno>
#include <functional>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "platform/fs/AtomicFileWriter.h"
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

// A file that cannot be written whole fails with the reason, leaves the good
// one written before byte for byte and no temporary beside it. `fullAfter`:
// the bytes a full disk lets through before refusing.
void expectAFailedWriteKeepsTheEarlierFile(const QString& name, const QByteArray& magic, qint64 fullAfter,
                                           const std::function<void(const PageDocument&, const QString&)>& render)
{
    using volda::fs::AtomicFileWriter;
    struct Case {
        const char* what;
        const char* reason;
        int failWith;       // errno of a simulated write failure (0: none)
        bool readOnlyFolder;
        bool fileAsFolder;  // the folder of the path is a file
    };
    const Case cases[] = {
        {"disco cheio no meio do arquivo", "disco cheio", ENOSPC, false, false},
        {"erro de disco no início", "erro de leitura ou gravação no disco", EIO, false, false},
        {"pasta somente leitura", "permissão negada", 0, true, false},
        {"arquivo no lugar da pasta", "caminho inválido", 0, false, true},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        if (c.readOnlyFolder && ::geteuid() == 0)
            c.failWith = EACCES; // root writes anyway: the system's answer is simulated
        QTemporaryDir dir;
        const QString folder = dir.filePath("saida");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString good = folder + u'/' + name;
        render(sampleDocument(2), good);
        const QByteArray before = readAll(good);
        ASSERT_TRUE(before.startsWith(magic));

        QString target = good;
        if (c.fileAsFolder)
            target = good + u'/' + name;
        if (c.readOnlyFolder)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        const int failWith = c.failWith;
        AtomicFileWriter::setWriteHook([failWith, fullAfter](const QString&, qint64 written) {
            return failWith == ENOSPC ? (written > fullAfter ? ENOSPC : 0) : failWith;
        });
        QString message;
        try {
            render(sampleDocument(40), target);
        } catch (const ReportError& e) {
            message = e.message();
        }
        AtomicFileWriter::setWriteHook({});
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
        EXPECT_TRUE(message.contains(target)) << message.toStdString();
        EXPECT_EQ(readAll(good), before);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }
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


TEST(PdfRenderer, AFailedWriteNamesItsReasonAndKeepsTheEarlierFile)
{
    expectAFailedWriteKeepsTheEarlierFile(QStringLiteral("rel.pdf"), "%PDF-", 1000,
                                          [](const PageDocument& d, const QString& path) {
                                              renderPdf(d, path, exportSettings().pdf);
                                          });
}

// The spreadsheet is built in a scratch file and copied in one piece of a
// few kilobytes: a full disk refuses it from the first byte.
TEST(XlsxRenderer, AFailedWriteNamesItsReasonAndKeepsTheEarlierFile)
{
    const QByteArray tmpBefore = qgetenv("TMPDIR");
    QTemporaryDir scratch;
    qputenv("TMPDIR", scratch.path().toLocal8Bit());
    expectAFailedWriteKeepsTheEarlierFile(QStringLiteral("rel.xlsx"), "PK\x03\x04", -1,
                                          [](const PageDocument& d, const QString& path) {
                                              renderXlsx(d, path, exportSettings().xlsx);
                                          });
    // No scratch file is left behind either.
    EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // A temporary folder that cannot take the scratch file (here a file in
    // its place) says so, and
    // leaves the earlier spreadsheet whole.
    QTemporaryDir dir;
    const QString good = dir.filePath("rel.xlsx");
    renderXlsx(sampleDocument(2), good, exportSettings().xlsx);
    const QByteArray before = readAll(good);
    const QString notAFolder = scratch.filePath("arquivo");
    QFile(notAFolder).open(QIODevice::WriteOnly);
    qputenv("TMPDIR", notAFolder.toLocal8Bit());
    QString message;
    try {
        renderXlsx(sampleDocument(40), good, exportSettings().xlsx);
    } catch (const ReportError& e) {
        message = e.message();
    }
    if (tmpBefore.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpBefore);
    EXPECT_TRUE(message.contains(good)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("caminho inválido (pasta temporária "))) << message.toStdString();
    EXPECT_EQ(readAll(good), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("rel.xlsx")});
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

TEST(ReportExporter, OpensOnlyASpreadsheetAndOnlyWhenAskedAndSaysWhetherItOpened)
{
    QTemporaryDir dir;
    const PageDocument doc = sampleDocument(1);
    struct Case {
        const char* device;
        bool openAfter;
        bool openerAnswers;
        bool opened;
        SpreadsheetOpening outcome;
    };
    for (const Case& c : {Case{"PDF", true, true, false, SpreadsheetOpening::NotAsked},
                          Case{"XLS", true, true, true, SpreadsheetOpening::Opened},
                          Case{"XLS", true, false, true, SpreadsheetOpening::Failed},
                          Case{"XLS", false, true, false, SpreadsheetOpening::NotAsked}}) {
        SCOPED_TRACE(std::string(c.device) + (c.openAfter ? " abrir" : "") + (c.openerAnswers ? "" : " sem programa"));
        ReportSettings settings = exportSettings();
        settings.openSpreadsheetAfterExport = c.openAfter;
        const QString path = dir.filePath(QStringLiteral("out-%1-%2-%3").arg(c.device).arg(c.openAfter).arg(c.openerAnswers));
        QStringList opened;
        const SpreadsheetOpening outcome = exportDocument(doc, settings, c.device, path, [&](const QString& p) {
            opened.append(p);
            return c.openerAnswers;
        });
        EXPECT_GT(QFile(path).size(), 0);
        EXPECT_EQ(opened, c.opened ? QStringList{path} : QStringList{});
        EXPECT_EQ(outcome, c.outcome);
    }
    EXPECT_THROW(exportDocument(doc, exportSettings(), "RTF", dir.filePath("x"), {}), ReportError);
}

// Amounts as the page prints them become number cells with the page's
// format, so a spreadsheet can sum them; codes, years and captions stay text.
TEST(XlsxRenderer, AmountsAreNumbersWithTheFormatOfThePage)
{
    PageDocument doc;
    doc.pageSize = {100, 100};
    Page page;
    const char* texts[] = {"101.238.160,41", "-1.934,20", "7,83%", "0,5", "2026", "1.1.1.0", "Receita 1,00 x", "",
                           "1.234.5,00"};
    double left = 0;
    for (const char* t : texts) {
        PageItem item;
        item.rect = {left, 10, 10, 4};
        item.text = QString::fromUtf8(t);
        page.items.append(item);
        left += 10;
    }
    doc.pages = {page};
    QTemporaryDir dir;
    const QString path = dir.filePath("valores.xlsx");
    renderXlsx(doc, path, exportSettings().xlsx);
    if (QStandardPaths::findExecutable("unzip").isEmpty())
        GTEST_SKIP() << "unzip not installed";

    const QString sheet = QString::fromUtf8(zipMember(path, "xl/worksheets/sheet1.xml"));
    const QString styles = QString::fromUtf8(zipMember(path, "xl/styles.xml"));
    // The value of a number cell by its reference, and the number format of
    // the cell's style.
    auto cell = [&](const QString& ref) {
        const qsizetype at = sheet.indexOf(QStringLiteral("<c r=\"%1\"").arg(ref));
        return at < 0 ? QString() : sheet.mid(at, sheet.indexOf(QStringLiteral("</c>"), at) - at);
    };
    struct Number {
        const char* ref;
        double value;
        const char* format;
    };
    for (const Number& n : {Number{"A1", 101238160.41, "#,##0.00"}, Number{"B1", -1934.2, "#,##0.00"},
                            Number{"C1", 0.0783, "#,##0.00%"}, Number{"D1", 0.5, "#,##0.0"}}) {
        SCOPED_TRACE(n.ref);
        const QString c = cell(QString::fromLatin1(n.ref));
        EXPECT_FALSE(c.contains(QStringLiteral("t=\"s\""))) << c.toStdString();
        const qsizetype v = c.indexOf(QStringLiteral("<v>"));
        ASSERT_GE(v, 0) << c.toStdString();
        bool ok = false;
        const double value = c.mid(v + 3, c.indexOf(QStringLiteral("</v>")) - v - 3).toDouble(&ok);
        EXPECT_TRUE(ok) << c.toStdString();
        EXPECT_DOUBLE_EQ(value, n.value) << c.toStdString();
        EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"%1\"").arg(QString::fromUtf8(n.format))))
            << styles.toStdString();
    }
    for (const char* ref : {"E1", "F1", "G1", "I1"})
        EXPECT_TRUE(cell(QString::fromLatin1(ref)).contains(QStringLiteral("t=\"s\""))) << ref;
}

namespace {

// Makes `path` a folder holding `files` (empty files).
void folderWith(const QString& path, const QStringList& files)
{
    ASSERT_TRUE(QDir().mkpath(path));
    for (const QString& f : files)
        ASSERT_TRUE(QFile(path + u'/' + f).open(QIODevice::WriteOnly));
}

// Points TMPDIR at `folder` until it goes out of scope.
class TmpdirAt {
public:
    explicit TmpdirAt(const QString& folder) : m_before(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", folder.toLocal8Bit());
    }
    ~TmpdirAt()
    {
        if (m_before.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_before);
    }

private:
    QByteArray m_before;
};

} // namespace

// A build leaves nothing in the temporary folder, and removes what a killed
// build of this program left there (its own folder name, its process gone);
// a folder of a process that runs and files of other programs stay.
TEST(XlsxRenderer, RemovesWhatAKilledBuildLeftAndNothingElse)
{
    QTemporaryDir tmp;
    QTemporaryDir out;
    const TmpdirAt at(tmp.path());
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted(5000));
    const qint64 dead = ended.processId();
    ASSERT_TRUE(ended.waitForFinished(5000));
    const QString stale = QStringLiteral("volda-xlsx-%1-Ab12Cd").arg(dead);
    const QString running = QStringLiteral("volda-xlsx-%1-Zz99Yy").arg(qint64(::getppid()));
    folderWith(tmp.filePath(stale), {QStringLiteral("planilha.xlsx"), QStringLiteral("tmp.aB3dE")});
    folderWith(tmp.filePath(running), {QStringLiteral("planilha.xlsx")});
    folderWith(tmp.filePath(QStringLiteral("volda-xlsx-%1-curto").arg(dead)), {});
    folderWith(tmp.filePath(QStringLiteral("outro")), {QStringLiteral("tmp.xyz")});
    ASSERT_TRUE(QFile(tmp.filePath(QStringLiteral("tmp.solto"))).open(QIODevice::WriteOnly));

    renderXlsx(sampleDocument(2), out.filePath("rel.xlsx"), exportSettings().xlsx);

    QStringList left = QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    QStringList expected = {running, QStringLiteral("volda-xlsx-%1-curto").arg(dead), QStringLiteral("outro"),
                            QStringLiteral("tmp.solto")};
    expected.sort();
    EXPECT_EQ(left, expected);
}
