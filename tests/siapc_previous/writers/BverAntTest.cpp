// The previous-period trial balance: last December's BVER_ENC.TXT summed per
// account and unit, or the imported rows; balances netted onto their side.
#include "PreviousWriterFixture.h"

#include <sys/stat.h>
#include <cstdio>

#include "platform/fs/NativeName.h"

#include "siapc/frame/PadErrors.h"
#include "siapc_previous/writers/BVER_ANT.h"

using namespace volda;
using namespace volda::siapc;
using namespace volda::siapc_previous;
using volda::siapc_previous::test::PreviousWriterFixture;

namespace {

QString amount(qint64 cents)
{
    return cents < 0 ? QStringLiteral("-%1").arg(-cents, 12, 10, QChar(u'0'))
                     : QStringLiteral("%1").arg(cents, 13, 10, QChar(u'0'));
}

// A BVER_ENC line (273 characters: resource columns after position 257).
QString encLine(const char* account, const char* unit, std::array<qint64, 6> cents, const char* title,
                const char* resource = "1500")
{
    QString l = QString::fromLatin1(account) + QString::fromLatin1(unit);
    for (qint64 c : cents)
        l += amount(c);
    return l + QString::fromLatin1(title).leftJustified(148, u' ') + QStringLiteral("A09 SFP")
           + QString::fromLatin1(resource) + QStringLiteral("000015010000");
}

QString record(const char* account, const char* unit, const QString& amounts, const char* title)
{
    return QString::fromLatin1(account) + QString::fromLatin1(unit) + amounts
           + QString::fromLatin1(title).leftJustified(148, u' ') + QStringLiteral("A09 SFP");
}

const char* const kCash = "11111000000000000000";
const char* const kDebt = "21111000000000000000";
const char* const kLate = "31111000000000000000";

} // namespace

class BverAnt : public PreviousWriterFixture {};

TEST_F(BverAnt, LinesOfOneAccountAndUnitAreSummedAndNetted)
{
    writePrevious(QStringLiteral("BVER_ENC.TXT"), {
        encLine(kDebt, "0001", {5000, 0, -1234, 1234, 5000, 5000}, "FORNECEDORES"),
        encLine(kLate, "0001", {0, 0, 0, 0, 0, 0}, "PRIMEIRA ZERADA"),
        encLine(kCash, "0002", {0, 0, 0, 0, 0, 0}, "SEMPRE ZERADA"),
        encLine(kCash, "0001", {10000, 0, 1000, 0, 0, 0}, "CAIXA", "1500"),
        encLine(kCash, "0001", {0, 25000, 0, 1234, 0, 0}, "OUTRO TITULO", "1501"),
        encLine(kCash, "0001", {0, 0, 0, 0, 25000, 10000}, "TERCEIRO", "1502"),
        encLine(kLate, "0001", {0, 0, 700, 0, 700, 0}, "SEGUNDA"),
    });

    BVER_ANT writer;
    const QStringList lines = run(writer);
    const QString zero = QString(13, u'0');
    ASSERT_EQ(lines.size(), 3);
    // Opening 100.00 debit against 250.00 credit: 150.00 on the credit side;
    // closing the other way round; the title of the first line.
    EXPECT_EQ(lines[0], record(kCash, "0001",
                               zero + amount(15000) + amount(1000) + amount(1234) + amount(15000) + zero,
                               "CAIXA"));
    // Equal balances give zeros on both sides; a negative movement keeps its sign.
    EXPECT_EQ(lines[1], record(kDebt, "0001", amount(5000) + zero + amount(-1234) + amount(1234) + zero + zero,
                               "FORNECEDORES"));
    // A key first seen with zeros only starts with its first non-zero line.
    EXPECT_EQ(lines[2], record(kLate, "0001", zero + zero + amount(700) + zero + amount(700) + zero, "SEGUNDA"));
    EXPECT_EQ(lines[0].size(), 257);
    EXPECT_EQ(lastStatus(), FileStatus::Written);
}

TEST_F(BverAnt, ImportedRowsWithALineBreakInTheTitle)
{
    exec("insert into VOLDA_BVER_ANT values ('1.1.1.1.1', '1', 100, 250, -12.34, 0, 0, 0,"
         " 'ATIVO' || ascii_char(13) || ascii_char(10) || 'CIRCULANTE', 'A', '09', '', 'S', 'F', 'P', 'E', 1)");
    exec("insert into VOLDA_BVER_ANT values ('2', '1', 1, 0, 0, 0, 0, 0, 'GRUPO', 'A', '09', '', 'S', 'F', 'P', 'G', 1)");
    ctx->prep.ImpArqAntTabela = true;
    BVER_ANT writer;
    const QStringList lines = run(writer);
    ASSERT_EQ(lines.size(), 1);
    const QString zero = QString(13, u'0');
    EXPECT_EQ(lines[0], record("00000000000000011111", "0001",
                               zero + amount(15000) + amount(-1234) + zero + zero + zero, "ATIVO CIRCULANTE"));
}

TEST_F(BverAnt, NoImportedRowsGiveAWrittenEmptyFile)
{
    ctx->prep.ImpArqAntTabela = true;
    BVER_ANT writer;
    EXPECT_TRUE(run(writer).isEmpty());
    EXPECT_EQ(lastStatus(), FileStatus::Written);
}

TEST_F(BverAnt, MissingFileWarnsAndTheRunGoesOn)
{
    BVER_ANT writer;
    EXPECT_TRUE(run(writer).isEmpty());   // complete: header and trailer
    EXPECT_EQ(lastStatus(), FileStatus::NothingFound);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].type, ui::DialogType::Warning);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Arquivo : ") + previous.path()
                                           + QStringLiteral("/BVER_ENC.TXT, não encontrado no diretório dos"
                                                            " Arquivos Auxiliares"));
}

TEST_F(BverAnt, EmptyFileIsRefused)
{
    writeRaw(QStringLiteral("BVER_ENC.TXT"), QByteArray());
    BVER_ANT writer;
    try {
        writer.run(*ctx);
        ADD_FAILURE() << "no error";
    } catch (const RunError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro ao importar arquivo.\rLinha 1 do arquivo ")))
            << e.message().toStdString();
    }
    EXPECT_EQ(view.rows.back().state, FileStatus::NotWritten);
}

TEST_F(BverAnt, AmountThatIsNoNumberEndsTheRun)
{
    QString bad = encLine(kCash, "0001", {1, 0, 0, 0, 0, 0}, "CAIXA");
    bad.replace(50, 13, QStringLiteral("0000000001,00"));
    writePrevious(QStringLiteral("BVER_ENC.TXT"), {encLine(kDebt, "0001", {1, 0, 0, 0, 0, 0}, "X"), bad});
    BVER_ANT writer;
    try {
        writer.run(*ctx);
        ctx->runFiles.publish();
        ADD_FAILURE() << "no error";
    } catch (const RunError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro ao importar arquivo.\rLinha 3 do arquivo ")))
            << e.message().toStdString();
    }
    EXPECT_EQ(view.rows.back().state, FileStatus::NotWritten);
}

// Last year's folder named by bytes that are not UTF-8 (a cp1252 name made
// on another system) is read by those bytes, never as its twin whose name
// has U+FFFD in their place.
TEST_F(BverAnt, FolderWhoseNameIsNotUtf8IsReadByItsBytes)
{
    const QByteArray base = fs::nativeName(previous.path());
    const QByteArray named = base + "/ANT\xC7", twin = base + "/ANT\xEF\xBF\xBD";
    ASSERT_EQ(::mkdir(named.constData(), 0755), 0);
    ASSERT_EQ(::mkdir(twin.constData(), 0755), 0);
    writePrevious(QStringLiteral("BVER_ENC.TXT"), {encLine(kCash, "0001", {0, 0, 700, 0, 700, 0}, "DA PASTA")});
    ASSERT_EQ(::rename((base + "/BVER_ENC.TXT").constData(), (named + "/BVER_ENC.TXT").constData()), 0);
    writePrevious(QStringLiteral("BVER_ENC.TXT"), {encLine(kCash, "0001", {0, 0, 900, 0, 900, 0}, "DA GEMEA")});
    ASSERT_EQ(::rename((base + "/BVER_ENC.TXT").constData(), (twin + "/BVER_ENC.TXT").constData()), 0);
    ctx->prep.CaminhoTXTAnt = fs::fromNativeName(named);

    BVER_ANT writer;
    const QString zero = QString(13, u'0');
    EXPECT_EQ(run(writer), QStringList{record(kCash, "0001", zero + zero + amount(700) + zero + amount(700) + zero,
                                              "DA PASTA")});
    EXPECT_EQ(lastStatus(), FileStatus::Written);
}
