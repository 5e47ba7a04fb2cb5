/*
 * Checks where the configuration files are looked for: in the program's folder, or in a per-user
 * folder once Kolv.ini turns on TERMINAL_SERVICES. Each test lays out files in a temporary folder
 * and builds a ConfigContext from that folder and a hand-made environment, so the result depends
 * on those two alone. Looking up the per-user folder also copies Kolv.ini there, and later reads
 * follow the copy. The last tests cover environment variables, the executable's name and the
 * launching of programs.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "platform/ini/IniFile.h"
#include "shell/config/Ambiente.h"
#include "shell/config/KolvIni.h"
#include "shell/config/VoldaParam.h"

using namespace volda::shell;
using volda::ini::IniFile;

namespace {

// Creates missing parent folders and replaces an existing file. It returns void because
// ASSERT_TRUE needs that, and a failure there leaves only this helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Starts from an empty environment, so HOME or APPDATA of the machine running the tests cannot
// leak into a result.
QProcessEnvironment env(std::initializer_list<std::pair<const char*, QString>> vars)
{
    QProcessEnvironment e;
    for (const auto& [k, v] : vars)
        e.insert(QString::fromLatin1(k), v);
    return e;
}

} // namespace

TEST(PastaConfiguracao, ProgramFolderWithoutTerminalServices)
{
    QTemporaryDir tmp;
    const QString programa = tmp.path() + "/KOLV_8/Modulo/";
    writeFile(programa + "kolv.INI", "[KOLV]\r\nAno=2024\r\n");
    // None of these turns the per-user folder on, neither a longer word nor a lower-case s. The
    // file is named kolv.INI to show that its case does not matter.
    for (const char* ts : {"N", "", "SIM", "s"}) {
        writeFile(programa + "kolv.INI", QByteArray("[KOLV]\r\nTERMINAL_SERVICES=") + ts + "\r\n");
        const auto ctx = ConfigContext::forFolder(programa, env({{"APPDATA", tmp.filePath("ad")}}));
        EXPECT_EQ(PastaConfiguracao(ctx), programa) << ts;
    }
    // With the setting off, nothing may be created under the application-data folder.
    EXPECT_FALSE(QDir(tmp.filePath("ad")).exists());
}

TEST(PastaConfiguracao, TerminalServicesCopiesKolvIniOncePerUser)
{
    QTemporaryDir tmp;
    const QString programa = tmp.path() + "/Sistema X/Modulo Novo/";
    // The blanks around S are dropped, so this does turn the setting on.
    writeFile(programa + "Kolv.ini", "[KOLV]\r\nTERMINAL_SERVICES= S \r\nAno=2024\r\n");
    const auto ctx = ConfigContext::forFolder(programa, env({{"APPDATA", tmp.filePath("ad")}}));

    // Blanks of the folder above the program's become "_".
    const QString usuario = tmp.path() + "/ad/Quellvar/Sistema_X/KOLV_8/";
    // This call makes the copy that the following lines rely on.
    EXPECT_EQ(PastaConfiguracao(ctx), usuario);
    EXPECT_TRUE(QFile::exists(usuario + "Kolv.ini"));
    EXPECT_EQ(ArquivoKolvConfiguracao(ctx), usuario + "Kolv.ini");

    // The copy is not refreshed: the user's values win from now on.
    IniFile::writeValue(usuario + "Kolv.ini", "KOLV", "Ano", "2030");
    // The user's copy now says 2030 while the program's own file still says 2024, so changing one
    // does not touch the other.
    EXPECT_EQ(LeConfiguracaoKolv(ctx).ano, "2030");
    EXPECT_EQ(IniFile::readValue(ArquivoKolvPrograma(ctx), "KOLV", "Ano"), "2024");

    // Forcing a copy over an existing one fails, which falls back to the
    // program's folder for that call.
    EXPECT_EQ(PastaConfiguracao(ctx, "KOLV.INI", true), programa);
    // The failed copy must leave the user's file as it was.
    EXPECT_EQ(IniFile::readValue(usuario + "Kolv.ini", "KOLV", "Ano"), "2030");
}

TEST(PastaConfiguracao, PerUserFolderNames)
{
    QTemporaryDir tmp;
    struct Case {
        const char* name;
        QString programa;
        QProcessEnvironment environment;
        QString expected;
    };
    const QString ad = tmp.path() + "/ad";
    const QString prog = tmp.path() + "/KOLV_8/Modulo Novo/";
    // The variables are tried in the order APPDATA, XDG_CONFIG_HOME, HOME with .config. When none
    // is set, or the folder cannot be made because a file has its name, the program's folder is
    // the answer.
    const Case cases[] = {
        {"APPDATA", prog, env({{"APPDATA", ad}}), ad + "/Quellvar/KOLV_8/KOLV_8/"},
        {"XDG when no APPDATA", prog, env({{"XDG_CONFIG_HOME", tmp.path() + "/xdg"}}),
         tmp.path() + "/xdg/Quellvar/KOLV_8/KOLV_8/"},
        {"~/.config last", prog, env({{"HOME", tmp.path() + "/home"}}),
         tmp.path() + "/home/.config/Quellvar/KOLV_8/KOLV_8/"},
        {"no app-data folder at all", prog, env({}), prog},
        {"APPDATA is a file", prog, env({{"APPDATA", tmp.path() + "/arquivo"}}), prog},
    };
    // Must exist before the loop, since the last case depends on a plain file standing where the
    // folder would go.
    writeFile(tmp.path() + "/arquivo", "x");
    writeFile(prog + "KOLV.INI", "[KOLV]\r\nTERMINAL_SERVICES=S\r\n");
    for (const auto& c : cases) {
        const auto ctx = ConfigContext::forFolder(c.programa, c.environment);
        EXPECT_EQ(PastaConfiguracao(ctx), c.expected) << c.name;
    }
}

TEST(VoldaParam, PerUserAndSharedFilesFoundWithoutRegardToCase)
{
    QTemporaryDir tmp;
    const QString dados = tmp.path() + "/mnt/KOLV_8/cli/";
    const QString programa = tmp.path() + "/prog/";
    writeFile(programa + "Kolv.ini", "[KOLV]\r\nAno=2024\r\nServidor=srv\r\nDiretorio_Servidor=" +
                                         dados.toUtf8() + "\r\n");
    // This file sits directly in the application-data folder, without the Quellvar subfolders used
    // for Kolv.ini.
    writeFile(tmp.path() + "/ad/voldaparam.INI", "[VOLDA]\r\nGERAPADPOR=GRUPO DE ENTIDADE\r\n");
    // Both the year folder and the file name differ in case from the standard spelling, and both
    // must still be found.
    writeFile(dados + "arq2024/VoldaParam.ini", "[ANEXO_5]\r\nHABITANTES=12000\r\n");

    const auto ctx = ConfigContext::forFolder(programa, env({{"APPDATA", tmp.path() + "/ad"}}));
    EXPECT_EQ(IniFile::readValue(ArquivoVoldaParamUsuario(ctx), "VOLDA", "GERAPADPOR"),
              "GRUPO DE ENTIDADE");
    EXPECT_EQ(IniFile::readValue(ArquivoVoldaParamCompartilhado(ctx), "ANEXO_5", "HABITANTES"),
              "12000");

    // Nothing there yet: the path names the file to create.
    const auto outro = ConfigContext::forFolder(programa, env({{"APPDATA", tmp.path() + "/b"}}));
    EXPECT_EQ(ArquivoVoldaParamUsuario(outro), tmp.path() + "/b/VOLDAPARAM.ini");
    // No application-data folder: no per-user file (never a drive root).
    EXPECT_TRUE(ArquivoVoldaParamUsuario(ConfigContext::forFolder(programa, env({}))).isEmpty());
}

TEST(Ambiente, VariablesAndExecutableName)
{
    const auto ctx = ConfigContext::forFolder("/opt/volda", env({{"APPDATA", "x"}, {"VAZIA", ""}}));
    // A variable that is empty and one that is absent cannot be told apart: both read as "".
    EXPECT_EQ(LeVariavelAmbiente(ctx, "APPDATA"), "x");
    EXPECT_EQ(LeVariavelAmbiente(ctx, "VAZIA"), "");
    EXPECT_EQ(LeVariavelAmbiente(ctx, "AUSENTE"), "");

    struct Case { const char* path; const char* name; };
    // Names come back in lower case without folder or extension. In a.exe.b.exe only the first
    // ".exe" goes, which leaves a.b.exe.
    const Case cases[] = {
        {"/opt/Programa.EXE", "programa"}, {"/opt/volda", "volda"},
        {"/opt/a.exe.b.exe", "a.b.exe"},   {"/opt/VOLDA.bin", "volda"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NomeExecutavel(QString::fromLatin1(c.path)), QString::fromLatin1(c.name)) << c.path;
    EXPECT_EQ(NomeExecutavel(ctx), "volda");
}

TEST(Ambiente, ExecutaProgramaStartsWithoutWaiting)
{
    QTemporaryDir tmp;
    const QString script = tmp.path() + "/com espaco/abre.sh";
    // The script creates the file named by its first argument, so that file's existence proves
    // both the start and the passing of the argument.
    writeFile(script, "#!/bin/sh\necho ok > \"$1\"\n");
    // A newly written file is not executable, and the start would fail without this.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString saida = tmp.path() + "/saida gerada.txt";

    // Both paths contain a blank, so each is quoted to remain one argument.
    ASSERT_TRUE(ExecutaPrograma('"' + script + "\" \"" + saida + '"'));
    QElapsedTimer t;
    t.start();
    // The call returns before the script has finished, so the file is awaited, for ten seconds at
    // most.
    while (!QFile::exists(saida) && t.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(saida));

    // A program that does not exist and a blank command line both return false.
    EXPECT_FALSE(ExecutaPrograma(tmp.path() + "/nao_existe"));
    EXPECT_FALSE(ExecutaPrograma("   "));
}
