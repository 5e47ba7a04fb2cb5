// The run's error log file: whatever text the database gave a row, the file
// is XML an XML parser accepts and the program reads back as the screen
// showed it.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "export/run/ErrorLog.h"
#include "platform/db/DataPacket.h"
#include "platform/db/MemTable.h"

using namespace volda;
using exportrun::ErrorLog;

namespace {

// Every control character, C0, DEL and C1, between two letters.
QString everyControl()
{
    QString text = QStringLiteral("A");
    for (char16_t u = 0; u < 0xA0; ++u)
        if (u < 0x20 || u >= 0x7F)
            text += QChar(u);
    return text + u'B';
}

QString row(const db::MemTable& table, const char* column)
{
    return table.value(0, table.requireColumn(QString::fromLatin1(column))).toString();
}

} // namespace

TEST(ErrorLogFile, EveryControlCharacterRoundTripsThroughTheFile)
{
    const QString dirty = everyControl();
    const QString clean = QStringLiteral("A") + QString(dirty.size() - 2, u' ') + u'B';
    // The widths of a procurement run.
    ErrorLog log(500, 1024);
    ASSERT_TRUE(log.add(QStringLiteral("X\x01") + u'9', QStringLiteral("TIPO") + dirty, QStringLiteral("ID") + dirty,
                        QStringLiteral("ERRO ") + dirty + QStringLiteral(" & <\"é€\">"), dirty));
    // What the screen shows is what the file holds.
    const ErrorLog::Row& shown = log.rows().at(0);
    EXPECT_EQ(shown.seq, QStringLiteral("X 9"));
    EXPECT_EQ(shown.tipo, (QStringLiteral("TIPO") + clean).left(60));   // cut to its column
    EXPECT_EQ(shown.id, QStringLiteral("ID") + clean);
    EXPECT_EQ(shown.erro, QStringLiteral("ERRO ") + clean + QStringLiteral(" & <\"é€\">"));
    EXPECT_EQ(shown.solucao, clean);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LOG_ERROS_VOLDRA.XML"));
    QString error;
    ASSERT_TRUE(log.save(path, &error)) << error.toStdString();

    // An XML parser reads the whole file.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << xml.constData();
    if (const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint")); !xmllint.isEmpty()) {
        QProcess lint;
        lint.start(xmllint, {QStringLiteral("--noout"), path});
        ASSERT_TRUE(lint.waitForFinished());
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().constData();
    }

    // The program's own reader gets the row back as it was shown.
    db::MemTable table;
    db::DataPacket::load(path, table);
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(row(table, "SEQ"), shown.seq);
    EXPECT_EQ(row(table, "STATUS"), shown.status);
    EXPECT_EQ(row(table, "TIPO"), shown.tipo);
    EXPECT_EQ(row(table, "ID"), shown.id);
    EXPECT_EQ(row(table, "ERRO"), shown.erro);
    EXPECT_EQ(row(table, "SOLUCAO"), shown.solucao);
}

// A refusal can log every line of a journal: tens of thousands of rows, each
// kept once whatever its case, and an id as long as the record needs.
TEST(ErrorLogRows, ManyRowsKeptOnceAndIdsWhole)
{
    ErrorLog log;   // the widths of a file run: id 60
    const QString prefix = QStringLiteral("Linha %1, empenho 0002026000366, pagamento 000000000000000000");
    constexpr int kRows = 70000;
    for (int i = 0; i < kRows; ++i)
        ASSERT_TRUE(log.add(QStringLiteral("CONJUNTO"), QStringLiteral("TCE_4111.txt"),
                            prefix.arg(i % 7) + QString::number(i), QStringLiteral("erro"), QString()));
    // The same record again, in another case and with blanks after it: one row.
    EXPECT_FALSE(log.add(QStringLiteral("OUTRO"), QStringLiteral("tce_4111.TXT"),
                         prefix.arg(3).toLower() + QStringLiteral("10   "), QStringLiteral("outro"), QString()));
    ASSERT_EQ(log.rows().size(), std::size_t(kRows));
    // Two records whose ids differ only past the column are two rows, whole.
    const ErrorLog::Row& last = log.rows().back();
    EXPECT_EQ(last.id, prefix.arg((kRows - 1) % 7) + QString::number(kRows - 1));
    EXPECT_GT(last.id.size(), 60);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LOG_ERROS_VOLDRA.XML"));
    ASSERT_TRUE(log.save(path));
    db::MemTable table;
    db::DataPacket::load(path, table);
    ASSERT_EQ(table.rowCount(), kRows);
    EXPECT_EQ(table.value(kRows - 1, table.requireColumn(QStringLiteral("ID"))).toString(), last.id);

    log.clear();
    EXPECT_TRUE(log.add(QStringLiteral("CONJUNTO"), QStringLiteral("TCE_4111.txt"), prefix.arg(0) + u'0',
                        QStringLiteral("erro"), QString()));
}
