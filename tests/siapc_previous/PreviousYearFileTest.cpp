// The reader of last year's files: only the trailer on the last line ends a
// file; a line of the wrong width, with a control character or with a
// non-digit where a number belongs is refused, naming file and line.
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

TEST(PreviousYearFile, OnlyTheTrailerOnTheLastLineEndsTheFile)
{
    const QByteArray header = "CABECALHO\r\n";
    const QByteArray a = "2025AAAA           0000000000100";
    const QByteArray b = "2025B              -000000000005";
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        QStringList nomes;
        QString erro;
    } casos[] = {
        {"trailer last", header + a + "\r\n" + b + "\r\nFINALIZADOR0000000002", {"AAAA", "B"}, {}},
        {"no trailer", header + a + "\r\n" + b, {"AAAA", "B"}, {}},
        {"word inside a line", header + "2025FINALIZADOR    0000000000100\r\nFINALIZADOR0000000001",
         {"FINALIZADOR"}, {}},
        {"lone LF and CR", header + a + "\n" + b + "\rFINALIZADOR0000000002", {"AAAA", "B"}, {}},
        {"empty file", {}, {}, {}},
        {"header only", "CABECALHO", {}, {}},
        {"trailer before the end", header + a + "\r\nFINALIZADOR0000000001\r\n" + b, {"AAAA"},
         "Linha 3 do arquivo X.TXT: a linha final \"FINALIZADOR\" não é a última linha do arquivo."},
        {"short line", header + a + "\r\n" + a.left(13), {"AAAA"},
         "Linha 3 do arquivo X.TXT: a linha tem 13 caracteres; o leiaute TESTE tem 32."},
        {"long line", header + a + "0", {}, "Linha 2 do arquivo X.TXT: a linha tem 33 caracteres; o leiaute TESTE tem 32."},
        {"empty line", header + "\r\n" + a, {}, "Linha 2 do arquivo X.TXT: a linha tem 0 caracteres; o leiaute TESTE tem 32."},
        {"NUL in a code", header + QByteArray(a).replace(2, 1, QByteArray(1, '\0')), {},
         "Linha 2 do arquivo X.TXT: caractere de controle (código 0) na posição 3."},
        {"letter in the year", header + QByteArray(a).replace(1, 1, "O"), {},
         "Linha 2 do arquivo X.TXT: \"2O25\" (posições 1 a 4) deveria ter apenas dígitos."},
        {"blank in an amount", header + QByteArray(a).replace(24, 1, " "), {},
         "Linha 2 do arquivo X.TXT: o valor \"00000 0000100\" (posições 20 a 32) não é um número."},
    };
    for (const Caso& c : casos) {
        const Lido r = le(c.conteudo);
        EXPECT_EQ(r.nomes, c.nomes) << c.nome;
        EXPECT_EQ(r.erro, c.erro) << c.nome;
    }
}

TEST(PreviousYearFile, AmountOfAField)
{
    struct Caso { const char* campo; const char* esperado; } casos[] = {
        {"0000000123456", "1234.56"}, {"-000000012345", "-123.45"}, {"        10000", "100.00"},
        {"+000000000105", "1.05"},
    };
    for (const Caso& c : casos) {
        const auto v = PreviousYearFile::parseAmount(QString::fromLatin1(c.campo));
        ASSERT_TRUE(v.has_value()) << c.campo;
        EXPECT_EQ(v->toString(), QString::fromLatin1(c.esperado)) << c.campo;
    }
    for (const char* ruim : {"             ", "-", "00000000012A0", "0000000001.00", "--00000000100", "12"})
        EXPECT_FALSE(PreviousYearFile::parseAmount(QString::fromLatin1(ruim)).has_value()) << ruim;
}
