// Record layouts, the "Tamanho" text, the error log and heading levels:
// the pieces of the frame that need no database.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "siapc/frame/PadFile.h"
#include "siapc/frame/PadHelpers.h"
#include "siapc/frame/PadLayout.h"
#include "siapc/run/RunFrameNames.h"

using namespace volda;
using namespace volda::siapc;

namespace {

const PadLayout kSample("SAMPLE", 40,
                        {{"code", 4, PadEncoding::Numeric},
                         {"name", 10, PadEncoding::Text},
                         {"zeros", 3, PadEncoding::Zeros},
                         {"date", 8, PadEncoding::Date},
                         {"amount", 13, PadEncoding::Amount},
                         {"sign", 1, PadEncoding::Sign},
                         {"blank", 1, PadEncoding::Blanks}});

} // namespace

TEST(PadLayout, FormatsEveryFieldToItsWidth)
{
    ASSERT_TRUE(kSample.isConsistent());
    const QString line = kSample.format(
        {"12-3", "Prefeitura Municipal", QDate(2024, 2, 29), Decimal::fromScaled(-123456, 2), Decimal::fromScaled(-1, 2)});
    EXPECT_EQ(line.size(), 40);
    EXPECT_EQ(line.left(4), u"0123");
    EXPECT_EQ(line.mid(4, 10), u"Prefeitura");
    EXPECT_EQ(line.mid(14, 3), u"000");
    EXPECT_EQ(line.mid(17, 8), u"29022024");
    EXPECT_EQ(line.mid(25, 13), u"0000000123456");
    EXPECT_EQ(line.mid(38, 1), u"-");
    EXPECT_EQ(line.mid(39, 1), u" ");
}

// An accent stored apart from its letter is one letter before the field is
// cut to its width: the name keeps its last letter and the record its width.
TEST(PadLayout, DecomposedAccentIsOneLetterOfItsField)
{
    const std::vector<PadValue> values{"1", QStringLiteral(u"JOSE\u0301 MARIA"), QDate(2024, 1, 2), Decimal(), Decimal()};
    const QString line = kSample.format(values);
    EXPECT_EQ(line.mid(4, 10), QStringLiteral(u"JOS\u00C9 MARIA"));
    QByteArray bytes;
    EXPECT_FALSE(kSample.appendBytes(bytes, values).has_value());
    EXPECT_EQ(bytes.size(), 40);
    EXPECT_EQ(bytes.mid(4, 10), QByteArray("JOS\xC9 MARIA"));
}

TEST(PadLayout, WrongWidthsOrValueCountAreCaught)
{
    const PadLayout bad("BAD", 10, {{"a", 4, PadEncoding::Numeric}, {"b", 5, PadEncoding::Text}});
    EXPECT_FALSE(bad.isConsistent());
    EXPECT_THROW(bad.format({"1", "x"}), std::logic_error);
    EXPECT_THROW(kSample.format({"1"}), std::logic_error);
}

TEST(PadLayout, SignedAmountKeepsItsWidth)
{
    EXPECT_EQ(encodePadField(PadEncoding::SignedAmount, 13, Decimal::fromScaled(1250, 2)), u"0000000001250");
    EXPECT_EQ(encodePadField(PadEncoding::SignedAmount, 13, Decimal::fromScaled(-1250, 2)), u"-000000001250");
}

// An amount the field cannot hold is never cut without a word: the
// formatter names the field, its width and the value.
TEST(PadLayout, AmountTooLargeForItsFieldIsReported)
{
    struct Case {
        PadEncoding encoding;
        int width;
        std::int64_t cents;
        bool fits;
    };
    const Case cases[] = {
        {PadEncoding::Amount, 13, 0, true},
        {PadEncoding::Amount, 13, 9999999999999LL, true},            // 99.999.999.999,99
        {PadEncoding::Amount, 13, 10000000000000LL, false},          // 100.000.000.000,00
        {PadEncoding::Amount, 13, -10000000000000LL, false},         // magnitude as well
        {PadEncoding::SignedAmount, 13, 9999999999999LL, true},
        {PadEncoding::SignedAmount, 13, -999999999999LL, true},      // "-" + 12 digits
        {PadEncoding::SignedAmount, 13, -1000000000000LL, false},
        {PadEncoding::SignedAmount, 11, -9999999999LL, true},        // 8 integer digits after "-"
        {PadEncoding::SignedAmount, 11, -10000000000LL, false},
        {PadEncoding::Numeric, 4, 123456, true},                     // codes keep their rightmost digits
    };
    for (const Case& c : cases) {
        const Decimal v = Decimal::fromScaled(c.cents, 2);
        EXPECT_EQ(padFieldFits(c.encoding, c.width, v), c.fits) << c.cents << " in " << c.width;
    }

    const PadLayout layout("VALORES", 14, {{"VADEM", 13, PadEncoding::Amount}, {"sinal", 1, PadEncoding::Sign}});
    const Decimal trillion = Decimal::fromScaled(100000000000000LL, 2);
    QString line;
    const auto overflow = layout.appendTo(line, std::vector<PadValue>{trillion, trillion});
    ASSERT_TRUE(overflow.has_value());
    EXPECT_EQ(overflow->field, u"VADEM");
    EXPECT_EQ(overflow->width, 13);
    EXPECT_EQ(overflow->value, u"1.000.000.000.000,00");
    EXPECT_EQ(line.size(), 14);
    EXPECT_THROW(layout.format({trillion, trillion}), PadValueTooLarge);
    EXPECT_FALSE(layout.appendTo(line, std::vector<PadValue>{Decimal::fromScaled(1, 2), Decimal()}).has_value());
}

// The byte formatter of the large files must give exactly the bytes of the
// text formatter once encoded: every kind of field, every kind of value,
// code-page bytes (control, undefined and accented), characters with no
// cp1252 byte, cuts and overflows.
TEST(PadLayout, BytesAreTheEncodedLine)
{
    const PadLayout every("TODOS", 118,
                          {{"num", 6, PadEncoding::Numeric},
                           {"numx", 5, PadEncoding::NumericX},
                           {"text", 8, PadEncoding::Text},
                           {"clean", 8, PadEncoding::CleanText},
                           {"zeros", 2, PadEncoding::Zeros},
                           {"blank", 2, PadEncoding::Blanks},
                           {"date", 8, PadEncoding::Date},
                           {"amount", 13, PadEncoding::Amount},
                           {"sign", 1, PadEncoding::Sign},
                           {"signed", 13, PadEncoding::SignedAmount},
                           {"zf", 6, PadEncoding::ZeroFilled},
                           {"text2", 46, PadEncoding::Text}});
    ASSERT_TRUE(every.isConsistent());
    std::string allBytes;
    for (int i = 1; i < 256; ++i)
        allBytes += char(i);
    const std::string accented = "Jos\xe9 \x80\x81\x9d\x7f\t\x01" "fim";
    const Decimal negative = Decimal::fromScaled(-123456, 2);
    const std::vector<std::vector<PadValue>> rows = {
        {"12-3", "1X2", "Prefeitura Municipal", "a\tb", QDate(2024, 2, 29), negative, negative, negative, "77",
         "curto"},
        {PadValue::Cp1252{"9a8\xb2\xb3"}, std::int64_t(-42), PadValue::Cp1252{accented}, PadValue::Cp1252{accented},
         QDate(), Decimal::fromScaled(100000000000000LL, 2), Decimal(), Decimal::fromScaled(5, 1),
         std::int64_t(1234567), PadValue::Cp1252{allBytes}},
        {std::int64_t(9876543), Decimal::fromScaled(12345, 2), QString::fromUtf16(u"\u00e7\u0101\u20ac\u200b\u0000z", 6),
         QString::fromUtf16(u"\u00e7\u0101", 2), QDate(999, 1, 1), Decimal::fromScaled(-1, 2), "12,50", Decimal(),
         PadValue(), QString::fromUtf16(u"\u00c1\u2603\u0080\u009f\u007f\n", 6)},
        {PadValue(), PadValue(), PadValue(), PadValue(), "31/12/2025", PadValue(), PadValue(), PadValue(),
         QDate(2025, 1, 2), Decimal::fromScaled(314, 2)},
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        QString text;
        const auto textOverflow = every.appendTo(text, rows[r]);
        QByteArray expected("prefixo");
        PadFile::encodeLine(expected, text);
        QByteArray bytes("prefixo");
        const auto byteOverflow = every.appendBytes(bytes, rows[r]);
        EXPECT_EQ(bytes, expected) << "row " << r;
        EXPECT_EQ(byteOverflow.has_value(), textOverflow.has_value()) << "row " << r;
        if (byteOverflow && textOverflow) {
            EXPECT_EQ(byteOverflow->field, textOverflow->field);
            EXPECT_EQ(byteOverflow->value, textOverflow->value);
        }
    }

    // A wrong layout throws and leaves the bytes as they were.
    const PadLayout bad("BAD", 10, {{"a", 4, PadEncoding::Numeric}, {"b", 5, PadEncoding::Text}});
    QByteArray bytes("antes");
    EXPECT_THROW((void)bad.appendBytes(bytes, std::vector<PadValue>{"1", "x"}), std::logic_error);
    EXPECT_THROW((void)kSample.appendBytes(bytes, std::vector<PadValue>{"1"}), std::logic_error);
    EXPECT_EQ(bytes, "antes");
}

TEST(PadHelpers, TamanhoText)
{
    struct Case { qint64 bytes; const char16_t* text; };
    const Case cases[] = {
        {1536, u"1,5 Kb"},
        {1024, u"1 Kb"},
        {0, u"0 Kb"},
        {1024 * 1234 + 512, u"1234,5 Kb"},   // no thousands separator to trip over
        {100, u"0,1 Kb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tamanhoTexto(c.bytes), QString::fromUtf16(c.text)) << c.bytes;
    EXPECT_EQ(tamanhoArquivo(QStringLiteral("/nonexistent/file.txt")), u"1 Kb");
}

TEST(PadHelpers, CountsLinesWithAndWithoutFinalLineEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    struct Case { QByteArray bytes; int lines; };
    const Case cases[] = {{"", 0}, {"a", 1}, {"a\r\nb", 2}, {"a\r\nb\r\n", 2}, {"a\nb\nc", 3}};
    for (const Case& c : cases) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        EXPECT_EQ(CONTA_LINHAS_ARQUIVO(path), c.lines) << c.bytes.toStdString();
    }
    EXPECT_EQ(CONTA_LINHAS_ARQUIVO(dir.filePath(QStringLiteral("missing"))), -1);
}

TEST(PadHelpers, NivelRubrica)
{
    struct Case { const char* heading; const char* level; };
    const Case cases[] = {
        {"300000000000000", "1"}, {"330000000000000", "2"}, {"339000000000000", "3"},
        {"339100000000000", "4"}, {"339030000000000", "5"}, {"339030120000000", "6"},
        {"339030121200000", "7"}, {"339030121212000", "8"}, {"339030121212109", "0"},
        {"339030121212100", "0"},   // positions 13-14 not "00": position 15 is not looked at
        {"300000000000009", "1"}, {"", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NIVEL_RUBRICA(QString::fromLatin1(c.heading)), QLatin1String(c.level)) << c.heading;
}

TEST(ErrorLog, KeepsTheFirstErrorPerRecordWithoutRegardToCase)
{
    ErrorLog log;
    EXPECT_TRUE(log.add("1", "DECRETO", "Decreto 10/2024", "primeiro", "corrija"));
    EXPECT_FALSE(log.add("2", "decreto", "DECRETO 10/2024", "segundo", ""));
    EXPECT_TRUE(log.add("3", "DECRETO", "Decreto 11/2024", "outro", ""));
    ASSERT_EQ(log.rows().size(), 2u);
    EXPECT_EQ(log.rows()[0].erro, u"primeiro");
    EXPECT_EQ(log.rows()[0].status, u"E");

    // Texts are cut to their columns but for the record's id: two records
    // whose ids differ past its column are two rows.
    const QString longId(70, u'X');
    EXPECT_TRUE(log.add("4", "T", longId, QString(300, u'e'), QString(300, u's')));
    EXPECT_TRUE(log.add("4", "T", longId.left(60) + QStringLiteral("Y"), "", ""));
    EXPECT_FALSE(log.add("5", "t", longId.toLower(), "", ""));
    log.clear();
    EXPECT_TRUE(log.add("4", "T", longId, QString(300, u'e'), QString(300, u's')));
    EXPECT_EQ(log.rows().back().id.size(), 70);
    EXPECT_EQ(log.rows().back().erro.size(), 256);
    EXPECT_EQ(log.rows().back().corrigir().size(), 250);

    QTemporaryDir dir;
    EXPECT_TRUE(log.save(dir.filePath(QStringLiteral("LOG_ERROS_VOLDRA.XML"))));
    QString error;
    EXPECT_FALSE(log.save(QStringLiteral("/nonexistent/dir/LOG.XML"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// An amount too large for its field names its record by the key fields of
// its layout, as the line holds them, whether formatted as text or as the
// file's bytes; a layout without a key names none.
TEST(PadLayout, AnOverflowNamesItsRecordByTheLayoutsKey)
{
    const PadLayout payment("PAGAMENT", 47, {{"NUMERO_EMPENHO", 13, PadEncoding::Text},
                                             {"ORDPGSEQ", 20, PadEncoding::Numeric},
                                             {"VALOR", 13, PadEncoding::Amount},
                                             {"sinal", 1, PadEncoding::Sign}});
    const Decimal huge = Decimal::fromScaled(100000000000000LL, 2);
    const PadValue values[] = {"0002024000012", 3, huge, huge};
    QString line;
    const auto asText = payment.appendTo(line, values);
    QByteArray bytes;
    const auto asBytes = payment.appendBytes(bytes, values);
    ASSERT_TRUE(asText && asBytes);
    EXPECT_EQ(asText->record, u"empenho 0002024000012, pagamento 00000000000000000003");
    EXPECT_EQ(asBytes->record, asText->record);
    EXPECT_EQ(payment.recordOf(line), asText->record);
    EXPECT_EQ(asText->field, u"VALOR");

    QString sample;
    const PadValue sampleValues[] = {"1", "X", QDate(2024, 1, 1), huge, huge};
    const auto unnamed = kSample.appendTo(sample, sampleValues);
    ASSERT_TRUE(unnamed);
    EXPECT_TRUE(unnamed->record.isEmpty());
}

// A number the writer composes whole (the commitment number) goes as given
// only when it is its width in digits: a blank or short one is a fault the
// formatter hands back, in text and in bytes alike, never a line that the
// court reads with blanks in a number.
TEST(PadLayout, ANumberNotGivenItsDigitsIsAFault)
{
    const PadLayout payment("PAGAMENT", 47, {{"NUMERO_EMPENHO", 13, PadEncoding::Digits},
                                             {"ORDPGSEQ", 20, PadEncoding::Numeric},
                                             {"VALOR", 13, PadEncoding::Amount},
                                             {"sinal", 1, PadEncoding::Sign}});
    const Decimal amount = Decimal::fromScaled(9652070, 2);
    struct Case {
        PadValue number;
        bool digits;
    } cases[] = {
        {"0002024000123", true},
        {PadValue::Cp1252{"0002024000123"}, true},
        {"000002181", false},                         // the year missing: blanks to the right
        {"000002181    ", false},
        {PadValue::Cp1252{"000 024000123"}, false},
        {"00020240001234", false},                    // never cut to fit
        {PadValue(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.toText().toStdString());
        const PadValue values[] = {c.number, 3, amount, amount};
        QString line;
        const auto asText = payment.appendTo(line, values);
        QByteArray bytes;
        const auto asBytes = payment.appendBytes(bytes, values);
        EXPECT_EQ(line.size(), 47);
        EXPECT_EQ(asText.has_value(), !c.digits);
        EXPECT_EQ(asBytes.has_value(), !c.digits);
        if (c.digits) {
            EXPECT_EQ(line.left(13), c.number.toText());
            continue;
        }
        ASSERT_TRUE(asText && asBytes);
        EXPECT_EQ(asText->kind, PadOverflow::Kind::NotDigits);
        EXPECT_EQ(asText->field, u"NUMERO_EMPENHO");
        EXPECT_EQ(asText->value, u'"' + c.number.toText() + u'"');
        EXPECT_EQ(asBytes->kind, PadOverflow::Kind::NotDigits);
    }
}
