// The reader of last year's files: a file is taken only whole, its trailer
// last and counting its lines; a line of the wrong width, with a control
// character or a field not of its layout kind is refused, naming file and
// line.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "siapc_previous/PreviousYearFile.h"

using namespace volda;
using namespace volda::siapc_previous;

namespace {

const siapc::PadLayout kLayout("TESTE", 32, {
    {"ANO", 4, siapc::PadEncoding::Numeric},
    {"NOME", 15, siapc::PadEncoding::Text},
    {"VALOR", 13, siapc::PadEncoding::SignedAmount},
});

struct Lido {
    QStringList nomes;
    QString erro;
};

Lido le(const QByteArray& conteudo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("X.TXT"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(conteudo);
    f.close();
    Lido r;
    try {
        PreviousYearFile arquivo(path, kLayout);
        const LayoutSpan valor = arquivo.field("VALOR");
        while (arquivo.next()) {
            arquivo.integer(arquivo.field("ANO"));
            arquivo.amount(valor);
            r.nomes << arquivo.text("NOME").trimmed();
        }
    } catch (const ReadError& e) {
        r.erro = e.detail();
        r.erro.replace(path, QStringLiteral("X.TXT"));
    }
    return r;
}

} // namespace

TEST(PreviousYearFile, OnlyAWholeFileIsTaken)
{
    const QByteArray header = "CABECALHO\r\n";
    const QByteArray a = "2025AAAA           0000000000100";
    const QByteArray b = "2025B              -000000000005";
    const QByteArray end1 = "\r\nFINALIZADOR0000000001";
    const QByteArray end2 = "\r\nFINALIZADOR0000000002";
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        QStringList nomes;
        QString erro;
    } casos[] = {
        {"trailer last", header + a + "\r\n" + b + end2, {"AAAA", "B"}, {}},
        {"no detail line", header + "FINALIZADOR0000000000", {}, {}},
        {"word inside a line", header + "2025FINALIZADOR    0000000000100" + end1, {"FINALIZADOR"}, {}},
        {"lone LF and CR", header + a + "\n" + b + "\rFINALIZADOR0000000002", {"AAAA", "B"}, {}},
        {"no trailer", header + a + "\r\n" + b, {"AAAA"},
         "Linha 3 do arquivo X.TXT: o arquivo termina sem a linha final \"FINALIZADOR\" (arquivo incompleto)."},
        {"empty file", {}, {},
         "Linha 1 do arquivo X.TXT: o arquivo está vazio: faltam o cabeçalho e a linha final \"FINALIZADOR\"."},
        {"UTF-8 mark before the header", "\xEF\xBB\xBF" + header + a + end1, {},
         QStringLiteral("Linha 1 do arquivo X.TXT: o arquivo começa com a marca de UTF-8 (bytes EF BB BF): foi "
                        "salvo de novo como UTF-8 por um editor de texto. Os arquivos do SIAPC são gravados em "
                        "Windows-1252, sem essa marca: use o arquivo como a geração do ano anterior o gravou.")},
        {"header only", "CABECALHO", {},
         "Linha 1 do arquivo X.TXT: o arquivo termina no cabeçalho, sem a linha final \"FINALIZADOR\"."},
        {"trailer counting fewer lines", header + a + "\r\n" + b + end1, {"AAAA", "B"},
         "Linha 4 do arquivo X.TXT: a linha final conta 1 linhas de detalhe, mas o arquivo tem 2 (arquivo"
         " incompleto ou alterado)."},
        {"trailer counting more lines", header + a + "\r\nFINALIZADOR0000000501", {"AAAA"},
         "Linha 3 do arquivo X.TXT: a linha final conta 501 linhas de detalhe, mas o arquivo tem 1 (arquivo"
         " incompleto ou alterado)."},
        {"malformed trailer", header + a + "\r\nFINALIZADOR1", {"AAAA"},
         "Linha 3 do arquivo X.TXT: a linha final deveria ser \"FINALIZADOR\" seguido de dez dígitos."},
        {"trailer before the end", header + a + end1 + "\r\n" + b + end2, {"AAAA"},
         "Linha 3 do arquivo X.TXT: a linha final \"FINALIZADOR\" não é a última linha do arquivo."},
        {"a line of the width starting as a trailer", header + a + "\r\nFINALIZADOR0000000001           " + end2,
         {"AAAA"}, "Linha 3 do arquivo X.TXT: a linha final \"FINALIZADOR\" não é a última linha do arquivo."},
        {"short line", header + a + "\r\n" + a.left(13) + end2, {"AAAA"},
         "Linha 3 do arquivo X.TXT: a linha tem 13 caracteres; o leiaute TESTE tem 32."},
        {"long line", header + a + "0" + end1, {}, "Linha 2 do arquivo X.TXT: a linha tem 33 caracteres; o leiaute TESTE tem 32."},
        {"empty line", header + "\r\n" + a + end2, {}, "Linha 2 do arquivo X.TXT: a linha tem 0 caracteres; o leiaute TESTE tem 32."},
        {"NUL in a code", header + QByteArray(a).replace(2, 1, QByteArray(1, '\0')) + end1, {},
         "Linha 2 do arquivo X.TXT: caractere de controle (código 0) na posição 3."},
        {"letter in the year", header + QByteArray(a).replace(1, 1, "O") + end1, {},
         "Linha 2 do arquivo X.TXT: o campo ANO (posições 1 a 4) tem \"2O25\"; deveria ter apenas dígitos."},
        {"blank in an amount", header + QByteArray(a).replace(24, 1, " ") + end1, {},
         "Linha 2 do arquivo X.TXT: o campo VALOR (posições 20 a 32) tem \"00000 0000100\"; deveria ter dígitos,"
         " com o sinal - à frente quando negativo."},
    };
    for (const Caso& c : casos) {
        const Lido r = le(c.conteudo);
        EXPECT_EQ(r.nomes, c.nomes) << c.nome;
        EXPECT_EQ(r.erro, c.erro) << c.nome;
    }
}

TEST(PreviousYearFile, EveryFieldOfItsLayoutKind)
{
    using E = siapc::PadEncoding;
    const siapc::PadLayout layout("TIPOS", 41, {
        {"CODIGO", 4, E::Numeric}, {"ZEROS", 2, E::Zeros}, {"DATA", 8, E::Date}, {"VALOR", 13, E::Amount},
        {"sinal", 1, E::Sign}, {"NOME", 5, E::Text}, {"BRANCOS", 3, E::Blanks}, {"FONTE", 4, E::Numeric},
        {"X", 1, E::NumericX},
    });
    const QByteArray good = "0012" "00" "31122025" "0000000001000" "+" "ab*d " "   " "0000" "0";
    struct Caso {
        const char* nome;
        int at;              // 0-based position changed
        const char* bytes;
        const char* campo;   // refused field; null: taken
    } casos[] = {
        {"as written", 0, "0", nullptr},
        {"text and blanks take anything", 28, "%", nullptr},
        {"text and blanks take anything", 33, "x", nullptr},
        {"no date", 6, "00000000", nullptr},
        {"X where X may stand", 40, "X", nullptr},
        {"blank resource where older files left it", 36, "    ", nullptr},
        {"letter in a code", 1, "A", "CODIGO"},
        {"blank in a code", 0, " ", "CODIGO"},
        {"letter in the zeros", 4, "O", "ZEROS"},
        {"no real date", 6, "31022025", "DATA"},
        {"letter in a date", 6, "3I", "DATA"},
        {"leap day", 6, "29022024", nullptr},
        {"no leap day", 6, "29022025", "DATA"},
        {"day zero", 6, "00122025", "DATA"},
        {"month 13", 6, "01132025", "DATA"},
        {"year zero", 6, "01010000", "DATA"},
        // The line's sign field signs it: a "-" in front would count against it.
        {"minus in front of an amount the sign field signs", 14, "-", "VALOR"},
        {"sign inside an amount", 15, "-", "VALOR"},
        {"star as sign", 27, "*", "sinal"},
        {"blank sign", 27, " ", "sinal"},
        {"letter where X may stand", 40, "Y", "X"},
        {"half-blank resource", 36, " 1", "FONTE"},
    };
    QTemporaryDir dir;
    for (const Caso& c : casos) {
        QByteArray line = good;
        line.replace(c.at, int(qstrlen(c.bytes)), c.bytes);
        ASSERT_EQ(line.size(), 41) << c.nome;
        const QString path = dir.filePath(QStringLiteral("K.TXT"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("CABECALHO\r\n" + line + "\r\nFINALIZADOR0000000001");
        f.close();
        QString erro;
        try {
            PreviousYearFile arquivo(path, layout, {"FONTE"});
            while (arquivo.next()) {
            }
        } catch (const ReadError& e) {
            erro = e.detail();
        }
        if (!c.campo)
            EXPECT_EQ(erro, QString()) << c.nome;
        else
            EXPECT_TRUE(erro.startsWith(QStringLiteral("Linha 2 do arquivo ") + path + QStringLiteral(": o campo ")
                                        + QLatin1String(c.campo) + u' '))
                << c.nome << ": " << erro.toStdString();
    }
}

TEST(PreviousYearFile, AmountOfAField)
{
    struct Caso { const char* campo; const char* esperado; } casos[] = {
        {"0000000123456", "1234.56"}, {"-000000012345", "-123.45"}, {"        10000", "100.00"},
        {"+000000000105", "1.05"}, {"-0000000000000", "0.00"},
        // 16 and 17 digits before the cents, and more than a cents' count holds.
        {"999999999999999999", "9999999999999999.99"}, {"-1000000000000000000", "-10000000000000000.00"},
    };
    for (const Caso& c : casos) {
        const auto v = PreviousYearFile::parseAmount(QString::fromLatin1(c.campo));
        ASSERT_TRUE(v.has_value()) << c.campo;
        EXPECT_EQ(v->toString(), QString::fromLatin1(c.esperado)) << c.campo;
    }
    for (const char* ruim : {"             ", "-", "00000000012A0", "0000000001.00", "--00000000100", "12",
                             "9999999999999999999"})
        EXPECT_FALSE(PreviousYearFile::parseAmount(QString::fromLatin1(ruim)).has_value()) << ruim;
}

// The file is read in pieces: a line end split between two of them, CR LF
// or a lone CR, ends the line as anywhere else.
TEST(PreviousYearFile, LineEndsWhereTheReadingIsSplit)
{
    constexpr int kPiece = 256 * 1024;
    const QByteArray a = "2025AAAA           0000000000100";
    for (const char* fim : {"\r\n", "\r", "\n"}) {
        const QByteArray end(fim);
        for (const int before : {-2, -1, 0, 1}) {
            // The first line end's first byte at kPiece + before - 1.
            const QByteArray header = QByteArray(kPiece + before - 1, 'C');
            QByteArray file = header + end;
            QStringList nomes;
            for (int i = 0; i < 3; ++i) {
                file += a + end;
                nomes << QStringLiteral("AAAA");
            }
            file += "FINALIZADOR0000000003";
            const Lido r = le(file);
            EXPECT_EQ(r.erro, QString()) << end.size() << " " << before;
            EXPECT_EQ(r.nomes, nomes) << end.size() << " " << before;
        }
    }
}

// A control character is found wherever it stands in a line, also after a
// character of cp1252's own range (0x80-0x9F) in a text.
TEST(PreviousYearFile, ControlCharacterAtAnyPlace)
{
    const QByteArray a = "2025AAAA           0000000000100";
    for (const bool euro : {false, true}) {
        for (const char byte : {'\x01', '\x1f', '\x7f'}) {
            for (int at = 0; at < a.size(); ++at) {
                QByteArray line = a;
                if (euro)
                    line[5] = '\x80';
                if (euro && at == 5)
                    continue;
                line[at] = byte;
                const Lido r = le("CABECALHO\r\n" + line + "\r\nFINALIZADOR0000000001");
                EXPECT_EQ(r.erro, QStringLiteral("Linha 2 do arquivo X.TXT: caractere de controle (código %1) na"
                                                 " posição %2.")
                                      .arg(int(byte))
                                      .arg(at + 1))
                    << euro << " " << int(byte) << " " << at;
            }
        }
    }
}
