/*
 * Checks the INI reader and writer against exact bytes on disk, since the same files are shared
 * with other programs and a save must not disturb what it did not change. Each test works in its
 * own temporary folder: it writes raw bytes, reads or changes them through the class, and compares
 * values or the whole file. Changes made on an object reach the disk with save, while the static
 * forms do the whole round in one call.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/ini/IniFile.h"

using volda::ini::IniFile;

namespace {

// A file that cannot be opened reads as empty bytes, so the caller's comparison with the expected
// content fails.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// ASSERT_TRUE returns only from this helper: the calling test is marked failed but goes on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A Kolv.ini as the suite writes it: CR LF, comments, mixed-case names.
const QByteArray kSample =
    "; configuração do sistema\r\n"
    "[KOLV]\r\n"
    "Ano=2024\r\n"
    "  Servidor = srv01  \r\n"
    "Caminho_Base_Dados=C:\\KOLV_8\\Dados\\\r\n"
    "Texto=\"entre aspas\";x,y\r\n"
    "\r\n"
    "[Volda]\r\n"
    "BLOCO_NOTAS=/usr/bin/gedit\r\n"
    "\r\n"
    "[analytics]\r\n"
    "cidade=S\xe3o Jos\xe9\r\n";

} // namespace

TEST(IniFile, ReadsNamesWithoutRegardToCaseAndValuesRaw)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Kolv.ini");
    writeAll(path, kSample);
    const IniFile ini(path);

    // The Texto value begins with a quote but does not end with one, so nothing is stripped from
    // it; a value quoted at both ends is covered by the round-trip test at the end.
    struct Case { const char* section; const char* key; QString expected; };
    const Case cases[] = {
        {"KOLV", "Ano", "2024"},
        {"kolv", "ANO", "2024"},
        {"Kolv", "servidor", "srv01"},                        // blanks around dropped
        {"KOLV", "Caminho_Base_Dados", "C:\\KOLV_8\\Dados\\"}, // backslashes kept
        {"KOLV", "Texto", "\"entre aspas\";x,y"},              // no quote or list handling
        {"VOLDA", "bloco_notas", "/usr/bin/gedit"},
        {"ANALYTICS", "CIDADE", QString::fromUtf8("São José")}, // cp1252 on disk
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key), c.expected) << c.section << "/" << c.key;

    // The default is returned both for a key missing from a known section and for a missing
    // section.
    EXPECT_EQ(ini.readString("KOLV", "Ausente", "padrão"), "padrão");
    EXPECT_EQ(ini.readString("Nenhuma", "Ano", "x"), "x");
    EXPECT_TRUE(ini.hasKey("volda", "BLOCO_NOTAS"));
    EXPECT_EQ(ini.sections(), QStringList({"KOLV", "Volda", "analytics"}));
    // The lookup ignores case, but names come back in file order and as spelled on disk, without
    // the blanks around Servidor.
    EXPECT_EQ(ini.keys("kolv"), QStringList({"Ano", "Servidor", "Caminho_Base_Dados", "Texto"}));
}

TEST(IniFile, MissingFileReadsEmptyAndIsCreatedOnSave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("VOLDAPARAM.ini");
    IniFile ini(path);
    EXPECT_TRUE(ini.sections().isEmpty());
    EXPECT_EQ(ini.readString("VOLDA", "CAMINHO_ANT", "d"), "d");

    ini.writeString("VOLDA", "CAMINHO_ANT", "/dados/2023");
    // The section made by the previous write is found again, so the file gets a single [VOLDA]
    // header.
    ini.writeString("VOLDA", "GERAPADPOR", "GRUPO DE ENTIDADE");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readAll(path),
              "[VOLDA]\r\nCAMINHO_ANT=/dados/2023\r\nGERAPADPOR=GRUPO DE ENTIDADE\r\n");
}

TEST(IniFile, WriteKeepsEverythingElseInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Kolv.ini");
    writeAll(path, kSample);

    IniFile ini(path);
    // Only the value changes: the key keeps its spelling on disk, so the line becomes Ano=2025 and
    // not ANO=2025.
    ini.writeString("kolv", "ANO", "2025");          // existing key: replaced in place
    // The new line goes after the last key of [Volda] and before the blank line that separates it
    // from the next section.
    ini.writeString("VOLDA", "NOVA", "1");           // new key: end of its section
    ini.writeString("ANEXO_5", "HABITANTES", "12345"); // new section: end of file
    ASSERT_TRUE(ini.save());

    const QByteArray expected =
        "; configuração do sistema\r\n"
        "[KOLV]\r\n"
        "Ano=2025\r\n"
        "  Servidor = srv01  \r\n"
        "Caminho_Base_Dados=C:\\KOLV_8\\Dados\\\r\n"
        "Texto=\"entre aspas\";x,y\r\n"
        "\r\n"
        "[Volda]\r\n"
        "BLOCO_NOTAS=/usr/bin/gedit\r\n"
        "NOVA=1\r\n"
        "\r\n"
        "[analytics]\r\n"
        "cidade=S\xe3o Jos\xe9\r\n"
        "[ANEXO_5]\r\n"
        "HABITANTES=12345\r\n";
    EXPECT_EQ(readAll(path), expected);
    // A new object reads the file again, so this checks what was saved and not what the first
    // object holds in memory.
    EXPECT_EQ(IniFile(path).readString("KOLV", "ano"), "2025");
}

TEST(IniFile, FirstOfDuplicateSectionsAndKeysWins)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dup.ini");
    // The key is repeated inside one section and again in a repeated section; only the first of
    // the three counts.
    writeAll(path, "[A]\nk=1\nK=2\n[a]\nk=3\n");  // LF-only lines are read too
    IniFile ini(path);
    EXPECT_EQ(ini.readString("a", "k"), "1");
    // The write must change the same line that reads find. Changing a later duplicate would leave
    // readString answering "1".
    ini.writeString("A", "k", "9");
    EXPECT_EQ(ini.readString("A", "K"), "9");
    ASSERT_TRUE(ini.save());
    // Saving ends each line with CR LF, even those read with LF alone; the other duplicates keep
    // their values.
    EXPECT_EQ(readAll(path), "[A]\r\nk=9\r\nK=2\r\n[a]\r\nk=3\r\n");
}

TEST(IniFile, CommentAndJunkLinesAreNotKeys)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("c.ini");
    // Only the last line is a key: the others are a comment, a line without an equals sign and one
    // with an empty name. The split is at the first equals sign, so the value is "v=w".
    writeAll(path, "[S]\r\n;k=comentado\r\nsem igual\r\n=sem chave\r\nk=v=w\r\n");
    const IniFile ini(path);
    EXPECT_EQ(ini.keys("S"), QStringList({"k"}));
    EXPECT_EQ(ini.readString("S", "k"), "v=w");
    EXPECT_EQ(ini.readString("S", ";k", "none"), "none");
}

TEST(IniFile, OneShotFormsAndFailedSave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.ini");
    ASSERT_TRUE(IniFile::writeValue(path, "VOLDA", "CAMINHOLC", "/saida"));
    // The second call loads what the first one saved and adds to the section, found in spite of
    // its case.
    ASSERT_TRUE(IniFile::writeValue(path, "volda", "PNLERRO", "70"));
    EXPECT_EQ(IniFile::readValue(path, "VOLDA", "caminholc"), "/saida");
    EXPECT_EQ(readAll(path), "[VOLDA]\r\nCAMINHOLC=/saida\r\nPNLERRO=70\r\n");

    // The folder is not created: a failure is reported, nothing is written.
    EXPECT_FALSE(IniFile::writeValue(dir.filePath("nao/existe/p.ini"), "S", "k", "v"));
    EXPECT_FALSE(QFile::exists(dir.filePath("nao")));
}

// A folder name's own blanks at its ends, and quotes of its own around a
// value, survive a write and a read: such a value is written in quotes, as
// the profile calls read it.
TEST(IniFile, ValueWithBlanksOrQuotesAtItsEndsRoundTrips)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("q.ini");
    // A value with quotes of its own gets a second pair, and reading takes off just the outer one.
    // Without that pair, "/dados" would come back unquoted. Plain and empty values are written
    // bare.
    const struct {
        QString value;
        QByteArray line;
    } cases[] = {
        {"/dados/LIC ", "CAMINHOLC=\"/dados/LIC \""},
        {" /dados/LIC", "CAMINHOLC=\" /dados/LIC\""},
        {"\"/dados\"", "CAMINHOLC=\"\"/dados\"\""},
        {"/dados/LIC", "CAMINHOLC=/dados/LIC"},
        {"", "CAMINHOLC="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        ASSERT_TRUE(IniFile::writeValue(path, "VOLDA", "CAMINHOLC", c.value));
        EXPECT_EQ(IniFile::readValue(path, "VOLDA", "CAMINHOLC"), c.value);
        // Every case writes to the same file, so this also shows that the old line is replaced and
        // not added to.
        EXPECT_EQ(readAll(path), "[VOLDA]\r\n" + c.line + "\r\n");
    }
    // Blanks around a value with none of its own are still not part of it.
    writeAll(path, "[VOLDA]\r\nCAMINHOLC =  /dados/LIC  \r\n");
    EXPECT_EQ(IniFile::readValue(path, "VOLDA", "CAMINHOLC"), "/dados/LIC");
}
