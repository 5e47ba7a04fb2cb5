/*
 * Covers a mixed set of helpers: decimal rounding and formatting, flags, dates, SQL LIKE
 * conditions, document check digits, folders, line counts and message boxes. The tests share no
 * state; those that touch the disk work in a QTemporaryDir, which deletes its folder when it goes
 * out of scope, and the dialog test uses a recorder in place of real boxes. Failures are reported
 * in different ways, by false, by an exception or by returning the input, and the cases fix which
 * one applies.
 */
#include <ios>
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "shell/funcoes.h"
#include "support/RecordingMessageDialogs.h"

using namespace volda::shell;
using volda::Decimal;

namespace {

// The text must be a valid number with a dot as decimal mark, because the parse result is
// dereferenced without a test.
Decimal dec(const char* s)
{
    return *Decimal::parse(QString::fromLatin1(s));
}

} // namespace

TEST(FuncoesNumero, FormataDecimalRoundsHalfAwayFromZero)
{
    struct Case { const char* value; int places; const char* out; };
    // A half moves away from zero on both sides, so 2.5 gives 3 and -2.5 gives -3. The sign is
    // settled after rounding: -0.004 at two places is zero and prints as "0,00" with no minus.
    const Case cases[] = {
        {"1234.565", 2, "1234,57"},  {"-1234.565", 2, "-1234,57"}, {"2.5", 0, "3"},
        {"-2.5", 0, "-3"},           {"0.004", 2, "0,00"},         {"12", 2, "12,00"},
        {"-0.004", 2, "0,00"},       {"-0.4", 0, "0"},             {"-0.00", 2, "0,00"},
        {"1234567.891", 3, "1234567,891"}, {"0.1", 4, "0,1000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormataDecimal(dec(c.value), c.places), QString::fromLatin1(c.out)) << c.value;
    // The third argument replaces the decimal comma; thousands are not grouped with either mark.
    EXPECT_EQ(FormataDecimal(dec("1234.5"), 2, u'.'), "1234.50");
    // Through FormataNumero a two-decimal amount becomes its cents.
    EXPECT_EQ(FormataNumero(FormataDecimal(dec("1234.5"), 2), 13), "0000000123450");

    EXPECT_EQ(Arredonda(dec("2.345"), 2), dec("2.35"));
    EXPECT_EQ(Arredonda(dec("-2.345"), 2), dec("-2.35"));
    EXPECT_EQ(Arredonda(dec("2.344"), 2), dec("2.34"));
    // More places than the value has leave it equal; nothing is rounded.
    EXPECT_EQ(Arredonda(dec("7.1"), 4), dec("7.1"));
}

TEST(FuncoesNumero, FlagsAndIif)
{
    EXPECT_EQ(BoolToSN(true), "S");
    EXPECT_EQ(BoolToSN(false), "N");
    EXPECT_TRUE(SNToBool("S"));
    // Only the exact capital "S" means true: no trimming, no case folding, and a longer word
    // starting with S is false.
    for (const char* no : {"s", " S", "S ", "N", "", "SIM"})
        EXPECT_FALSE(SNToBool(QString::fromLatin1(no))) << no;
    EXPECT_EQ(IIF(true, QString("a"), QString("b")), "a");
    EXPECT_EQ(IIF(false, 1, 2), 2);
}

TEST(FuncoesData, UltimoDiaMes)
{
    struct Case { unsigned short month, year; int last; };
    // 1900 is not a leap year and 2000 is, because a century year must be divisible by 400. Months
    // outside 1 to 12 do not fail but give 31.
    const Case cases[] = {
        {2, 2024, 29}, {2, 2023, 28}, {2, 1900, 28}, {2, 2000, 29}, {12, 2024, 31},
        {4, 2024, 30}, {1, 9999, 31}, {0, 2024, 31}, {13, 2024, 31},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UltimoDiaMes(c.month, c.year), c.last) << c.month << "/" << c.year;
    // Unlike a bad month, year 0 is an error and throws.
    EXPECT_THROW(UltimoDiaMes(1, 0), std::invalid_argument);
}

TEST(FuncoesData, DataDDMMAAAAAndEmptyDates)
{
    EXPECT_EQ(DataDDMMAAAA(QDate(2024, 3, 5)), "05032024");
    // An invalid QDate still fills the eight positions, so the field keeps its width.
    EXPECT_EQ(DataDDMMAAAA(QDate()), "00000000");

    // These spellings all stand for no date: blanks, bare separators, zeros, and 30 December 1899
    // written day first or month first, with dots, slashes or no separator.
    for (const char* empty : {"", "   ", "30.12.1899", "12.30.1899", "30/12/1899", "12/30/1899",
                              "30121899", "12301899", "  /  /    ", "/  /", "00/00/0000",
                              "00.00.0000", "00000000", " 00/00/0000 "})
        EXPECT_TRUE(DataVazia(QString::fromLatin1(empty))) << empty;
    // Emptiness is decided by spelling, not by whether the text is a date: "abc" and the short
    // forms "0/0/0" and "00/00/00" count as filled.
    for (const char* date : {"31/12/1899", "01/01/2024", "0/0/0", "abc", "00/00/00"})
        EXPECT_FALSE(DataVazia(QString::fromLatin1(date))) << date;
}

TEST(FuncoesData, Meses)
{
    // The slash belongs to the result, and a month outside 1 to 12 gives an empty text rather than
    // an error.
    EXPECT_EQ(Meses(1), "JAN/");
    EXPECT_EQ(Meses(3), "MAR/");
    EXPECT_EQ(Meses(12), "DEZ/");
    EXPECT_EQ(Meses(0), "");
    EXPECT_EQ(Meses(13), "");
}

TEST(FuncoesSql, MontaLikeOr)
{
    // The list is split at ";", and each term is trimmed, upper-cased and given a trailing %, so
    // "3.1" also matches codes that continue it, such as 3.1.01.
    EXPECT_EQ(MontaLikeOr("C.CODIGO", "3.1; 3.2"),
              "(C.CODIGO like '3.1%') OR  (C.CODIGO like '3.2%')");
    EXPECT_EQ(MontaLikeOr("NOME", "maria"), "(NOME like 'MARIA%')");
    // A trailing ";" adds a clause matching every non-null value.
    EXPECT_EQ(MontaLikeOr("C", "a;"), "(C like 'A%') OR  (C like '%')");
    // Upper-casing leaves accents alone; an apostrophe cannot end the literal.
    EXPECT_EQ(MontaLikeOr("N", QString::fromUtf8("joão d'arc")),
              QString::fromUtf8("(N like 'JOãO D''ARC%')"));
}

TEST(FuncoesSql, MontaLikeUpperAnd)
{
    // Only the first term is tied to the start of the column; later ones get a leading % and match
    // anywhere, so "maria ; silva" finds MARIA DA SILVA. The column is upper-cased as well, unlike
    // in MontaLikeOr.
    EXPECT_EQ(MontaLikeUpperAnd("NOME", "maria"), " (Upper(NOME) like 'MARIA%')");
    EXPECT_EQ(MontaLikeUpperAnd("NOME", " maria ; silva "),
              " (Upper(NOME) like 'MARIA%') AND  (Upper(NOME) like '%SILVA%')");
    EXPECT_EQ(MontaLikeUpperAnd("NOME", "o'neil"), " (Upper(NOME) like 'O''NEIL%')");
}

TEST(FuncoesDocumento, CpfAndCnpjCheckDigits)
{
    struct Case { const char* text; bool cpf; bool cnpj; };
    // For 529982247 the weights 10 down to 2 give 295, and 295 mod 11 is 9, so the first check
    // digit is 11 - 9 = 2. Including that 2, the weights 11 down to 2 give 347, remainder 6, and
    // the second digit is 5. The rows with one altered digit break either the last or the
    // next-to-last position, so both checks are exercised.
    const Case cases[] = {
        {"52998224725", true, false},
        {"52998224724", false, false},
        {"52998224735", false, false},
        {"11111111111", true, false},          // equal digits pass the rule
        {"529982247250000", true, false},      // characters past the 11th ignored
        {"11222333000181", false, true},
        {"11222333000182", false, false},
        {"11222333000191", false, false},
        {"00000000000000", true, true},
        {"5299822472", false, false},          // short: false, no exception
        {"529.982.247-25", false, false},      // punctuation is not a digit
        {"", false, false},
        {"52998224725abc", true, false},      // CPF ignores them, CNPJ has a non-digit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValidaCPF(QString::fromLatin1(c.text)), c.cpf) << c.text;
        EXPECT_EQ(ValidaCNPJ(QString::fromLatin1(c.text)), c.cnpj) << c.text;
    }
}

TEST(FuncoesSistema, VersaoExe)
{
    const QString v = VersaoExe();
    EXPECT_EQ(v.split(u'.').size(), 4) << v.toStdString();
    EXPECT_TRUE(v.startsWith(QString::fromLatin1(VOLDA_VERSION)));
    // A name of blanks alone counts as no name, so the bare version comes back without brackets.
    EXPECT_EQ(VersaoExe("   "), v);
    EXPECT_EQ(VersaoExe("VOLDA"), "VOLDA (" + v + ")");
}

TEST(FuncoesSistema, VerificaDiretorioReportsRealState)
{
    QTemporaryDir dir;
    // Three levels are missing at once, so creating the folder has to make the parents too.
    const QString novo = dir.filePath("a/b/c");
    EXPECT_FALSE(VerificaDiretorio(novo, false));
    EXPECT_TRUE(VerificaDiretorio(novo, true));
    EXPECT_TRUE(QDir(novo).exists());

    // A file in the way: the folder cannot be made, and that is reported.
    QFile f(dir.filePath("arquivo"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(VerificaDiretorio(dir.filePath("arquivo/sub"), true));
}

TEST(FuncoesSistema, ContaLinhasArquivo)
{
    QTemporaryDir dir;
    struct Case { const char* name; QByteArray bytes; long long lines; };
    // Line ends are counted, plus one for a last piece without an end: "a\nb" has 2 lines, and so
    // does "\n\n". The empty file has none.
    const Case cases[] = {
        {"empty", "", 0},
        {"crlf ended", "a\r\nb\r\n", 2},
        {"last line without end", "a\r\nb\r\nFINALIZADOR0000000002", 3},
        {"lf only", "a\nb", 2},
        {"blank lines count", "\n\n", 2},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        // Without QIODevice::Text the bytes reach the disk as given, so "\r\n" is not translated
        // on any platform. The close below flushes them before the count reads the file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        EXPECT_EQ(ContaLinhasArquivo(path), c.lines) << c.name;
    }
    // A missing file throws, so it cannot be mistaken for an empty one with 0 lines.
    EXPECT_THROW(ContaLinhasArquivo(dir.filePath("ausente.txt")), std::ios_base::failure);
}

TEST(FuncoesDialogo, MensagemAndPerguntaGoThroughTheDialogs)
{
    volda::test::RecordingMessageDialogs dialogs;
    Mensagem(dialogs, "Arquivo gerado", volda::ui::DialogType::Information);
    // The answer has to be set before Pergunta runs, because the recorder hands it back during
    // that call.
    dialogs.answerNext(volda::ui::Button::No);
    const auto answer = Pergunta(dialogs, "Continuar?");

    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].text, "Arquivo gerado");
    EXPECT_EQ(dialogs.shown()[0].type, volda::ui::DialogType::Information);
    EXPECT_EQ(dialogs.shown()[0].buttons, volda::ui::Buttons(volda::ui::Button::Ok));
    EXPECT_EQ(dialogs.shown()[1].type, volda::ui::DialogType::Confirmation);
    EXPECT_EQ(dialogs.shown()[1].buttons, volda::ui::Button::Yes | volda::ui::Button::No);
    EXPECT_EQ(answer, volda::ui::Button::No);
}

TEST(FuncoesNumero, FormataValorRelatorioGroupsThousands)
{
    struct {
        const char* value;
        // Rounding comes before grouping: 999.995 becomes 1000.00 and only then gets its dot,
        // "1.000,00". A negative keeps its sign as long as the rounded amount is not zero, so
        // -0.005 prints "-0,01".
        const char* out;
    } cases[] = {{"1234567.891", "1.234.567,89"}, {"-0.5", "-0,50"}, {"0", "0,00"}, {"999.995", "1.000,00"},
                 {"-123456", "-123.456,00"}, {"100", "100,00"},
                 // A negative amount that rounds to zero prints without a sign.
                 {"-0", "0,00"}, {"-0.00", "0,00"}, {"-0.004", "0,00"}, {"-0.0000000001", "0,00"},
                 {"-0.005", "-0,01"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormataValorRelatorio(dec(c.value)), QString::fromLatin1(c.out)) << c.value;
    // The text overload expects a dot as decimal mark and returns what it cannot parse unchanged.
    EXPECT_EQ(FormataValorRelatorio(QStringLiteral("12.5")), QStringLiteral("12,50"));
    EXPECT_EQ(FormataValorRelatorio(QStringLiteral("x")), QStringLiteral("x"));
}
