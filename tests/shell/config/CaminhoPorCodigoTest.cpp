/*
 * Checks how CaminhoPorCodigo turns a short code into a path, using the settings of a Kolv.ini
 * written for each test. The settings vary by server: a Linux one, a Windows one, or none, in
 * which case database and folder codes share one root. Tables of code and expected path are run
 * through the function, and afterwards the disk is inspected, because some codes also create the
 * folder they name. The last test covers bad codes, a bad year and folders that cannot be made.
 */
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "shell/config/CaminhoPorCodigo.h"

using namespace volda::shell;

namespace {

// A program folder holding the given Kolv.ini, in a temporary folder.
class KolvFixture {
public:
    // The ini must be written and closed before the context is built for its folder. The
    // environment passed is empty, so variables of the machine running the test play no part.
    explicit KolvFixture(const QByteArray& kolv)
    {
        QDir(m_dir.path()).mkpath("programa");
        QFile f(m_dir.filePath("programa/Kolv.ini"));
        f.open(QIODevice::WriteOnly);
        f.write(kolv);
        f.close();
        ctx = ConfigContext::forFolder(m_dir.filePath("programa"), QProcessEnvironment());
    }
    QString root() const { return m_dir.path(); }

    ConfigContext ctx;

private:
    // Deletes the folder when the fixture is destroyed, so paths taken from ctx are of use only
    // while the fixture lives.
    QTemporaryDir m_dir;
};

// One row of a table: the code as passed to CaminhoPorCodigo and the full path it must return,
// final separator included.
struct PathCase {
    const char* code;
    QString expected;
};

} // namespace

TEST(CaminhoPorCodigo, WithLinuxServer)
{
    QTemporaryDir tmp;
    // Stands for the server's data folder as seen from this machine. It ends in the same
    // KOLV_8/cli/ as Caminho_Base_Dados, so both notations can be compared.
    const QString local = tmp.path() + "/mnt/KOLV_8/cli/";
    KolvFixture fx("[KOLV]\r\nAno=2024\r\nServidor=srv\r\nSO_Servidor=LINUX\r\n"
                   "Caminho_Base_Dados=/dados/KOLV_8/cli/\r\nCaminho_Base_Fotos=/fotos/\r\n"
                   "ServidorFOTOS=fsrv\r\nDiretorio_Servidor=" + local.toUtf8() + "\r\n");
    const QString mnt = tmp.path() + "/mnt/KOLV_8/";
    // Years are counted from Ano=2024, and a missing number means one: BA gives 2023, BA2 gives
    // 2022, BP2 and BS2 both give 2026. The number may also come before the A, so B5A gives 2019,
    // and B3AXYZ gives 2021 with its tail ignored. BK, BKA, BKT and BKF return the server's path
    // without the host prefix.
    const PathCase cases[] = {
        // database paths in the server's notation
        {"B", "srv:/dados/KOLV_8/cli/ARQ2024/"},
        {"b", "srv:/dados/KOLV_8/cli/ARQ2024/"},
        {"BA", "srv:/dados/KOLV_8/cli/ARQ2023/"},
        {"BA1", "srv:/dados/KOLV_8/cli/ARQ2023/"},
        {"BA2", "srv:/dados/KOLV_8/cli/ARQ2022/"},
        {"BP", "srv:/dados/KOLV_8/cli/ARQ2025/"},
        {"BP2", "srv:/dados/KOLV_8/cli/ARQ2026/"},
        {"BS2", "srv:/dados/KOLV_8/cli/ARQ2026/"},
        {"B2A", "srv:/dados/KOLV_8/cli/ARQ2022/"},
        {"B5A", "srv:/dados/KOLV_8/cli/ARQ2019/"},
        {"B3AXYZ", "srv:/dados/KOLV_8/cli/ARQ2021/"},
        {"TB", "srv:/dados/KOLV_8/TABDEF/"},
        {"BF", "fsrv:/fotos/FOTOS/KOLVFOTOS.FDB"},
        {"BK", "/dados/KOLV_8/cli/ARQ2024/"},
        {"BKA", "/dados/KOLV_8/cli/ARQ2023/"},
        {"BKT", "/dados/KOLV_8/cli/ARQ2024/TEMP/"},
        {"BKF", "/fotos/FOTOS/KOLVFOTOS.FDB"},
        {"BKAB", "/dados/KOLV_8/cli/ARQ2024/BCK/"},
        {"TPB", "/dados/KOLV_8/cli/ARQ2024/TEMP/"},
        // folders of this machine
        {"D", local + "ARQ2024/"},
        {"DA", local + "ARQ2023/"},
        {"DA2", local + "ARQ2022/"},
        {"DS", local + "ARQ2025/"},
        {"DF", local + "FOTOS/"},
        {"AP", local},
        {"EXE", mnt},
        {"TD", mnt + "TABDEF/"},
        {"DE", local + "ARQ2024/EXPORTA/"},
        {"DI", local + "ARQ2024/IMPORTA/"},
        {"RTM", local + "RTM/"},
        {"BKAD", local + "ARQ2024/BCK/"},
        {"TPD", local + "ARQ2024/TEMP/"},
        // unknown codes
        {"XYZ", ""},
        {"DX", ""},
    };
    // These calls also create the work folders checked afterwards, so the loop must run first.
    for (const auto& c : cases)
        EXPECT_EQ(CaminhoPorCodigo(fx.ctx, QString::fromLatin1(c.code)), c.expected) << c.code;

    // Work folders are created on the way (BKAB and TPB create the local twin).
    for (const char* made : {"TABDEF", "cli/ARQ2024/EXPORTA", "cli/ARQ2024/IMPORTA", "cli/RTM",
                             "cli/ARQ2024/BCK", "cli/ARQ2024/TEMP"})
        EXPECT_TRUE(QDir(mnt + made).exists()) << made;
    // DA returned this path above without creating it: asking for another year's folder leaves the
    // disk alone.
    EXPECT_FALSE(QDir(local + "ARQ2023").exists());
}

TEST(CaminhoPorCodigo, WithWindowsServer)
{
    QTemporaryDir local;
    // SO_Servidor is absent and the server's paths use backslashes. The photo path ends in a blank
    // that must not reach the result, and the TABDEF root lacks its final backslash, which is
    // added: E:\Tab becomes E:\Tab\TABDEF\.
    KolvFixture fx("[KOLV]\r\nAno=2024\r\nServidor=srv\r\nDiretorio_Servidor=" +
                   local.path().toUtf8() + "/\r\n"
                   "Caminho_Base_Dados=C:\\kolv_8\\cli\\\r\n"
                   "Caminho_Base_Fotos=D:\\Fotos\\KOLVFOTOS.fdb \r\nServidorFOTOS=fsrv\r\n"
                   "ServidorTABDEF=tsrv\r\nCaminho_Base_Dados_TABDEF=E:\\Tab\r\n");
    const PathCase cases[] = {
        {"B", "srv:C:\\kolv_8\\cli\\ARQ2024\\"},
        {"BA", "srv:C:\\kolv_8\\cli\\ARQ2023\\"},
        {"BF", "fsrv:D:\\Fotos\\KOLVFOTOS.fdb"},     // already a database file
        {"BKF", "D:\\Fotos\\KOLVFOTOS.fdb"},
        {"TB", "tsrv:E:\\Tab\\TABDEF\\"},
        {"BKAB", "C:\\kolv_8\\cli\\ARQ2024\\BCK\\"},  // the server's separator throughout
        {"TPB", "C:\\kolv_8\\cli\\ARQ2024\\TEMP\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaminhoPorCodigo(fx.ctx, QString::fromLatin1(c.code)), c.expected) << c.code;

    // TABDEF root defaults to the suite root of the data path, as spelt.
    KolvFixture semTabdef("[KOLV]\r\nAno=2024\r\nServidor=srv\r\n"
                          "Caminho_Base_Dados=C:\\kolv_8\\cli\\\r\n");
    EXPECT_EQ(CaminhoPorCodigo(semTabdef.ctx, "TB"), "srv:C:\\kolv_8\\TABDEF\\");
}

TEST(CaminhoPorCodigo, WithoutServerWindowsPaths)
{
    // With no Servidor there is no host prefix, so B, BK and D give the same path. The client lies
    // two levels below KOLV_8 here, and EXE still has to reach C:\KOLV_8\.
    KolvFixture fx("[KOLV]\r\nAno=2024\r\nCaminho_Base_Dados=C:\\KOLV_8\\Cidades\\X\\\r\n");
    // Also the answer for codes not recognised without a server. B4A still counts back to 2020,
    // but B5A, DS and XYZ end here, whereas with a server XYZ gives an empty path.
    const QString tabdef = "C:\\KOLV_8\\TABDEF\\";
    const PathCase cases[] = {
        {"D", "C:\\KOLV_8\\Cidades\\X\\ARQ2024\\"},
        {"B", "C:\\KOLV_8\\Cidades\\X\\ARQ2024\\"},
        {"BK", "C:\\KOLV_8\\Cidades\\X\\ARQ2024\\"},
        {"BA", "C:\\KOLV_8\\Cidades\\X\\ARQ2023\\"},
        {"DA3", "C:\\KOLV_8\\Cidades\\X\\ARQ2021\\"},
        {"B4A", "C:\\KOLV_8\\Cidades\\X\\ARQ2020\\"},
        {"AP", "C:\\KOLV_8\\Cidades\\X\\"},
        {"EXE", "C:\\KOLV_8\\"},
        {"TD", tabdef},
        {"TB", tabdef},
        {"B5A", tabdef},
        {"DS", tabdef},
        {"XYZ", tabdef},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaminhoPorCodigo(fx.ctx, QString::fromLatin1(c.code)), c.expected) << c.code;

    // A Windows folder cannot be created here: reported, not made in the
    // current folder.
    try {
        CaminhoPorCodigo(fx.ctx, "DE");
        FAIL() << "no error";
    } catch (const ErroCriarDiretorio& e) {
        // The message carries the complete folder, so the user sees which one failed.
        EXPECT_EQ(e.message(),
                  QString::fromUtf8("Não é possível criar o diretório: ") +
                      "C:\\KOLV_8\\Cidades\\X\\ARQ2024\\EXPORTA\\");
    }
}

TEST(CaminhoPorCodigo, WithoutServerLinuxPathsMatchExistingSpelling)
{
    QTemporaryDir tmp;
    const QString base = tmp.path() + "/kolv_8/Cidades/X/";
    // The folder exists in lower case before the call. D must return that spelling, while BA,
    // whose folder does not exist, gets the standard ARQ2023.
    ASSERT_TRUE(QDir().mkpath(base + "arq2024"));
    // No SO_Servidor: a root starting at "/" still gets "/".
    KolvFixture fx("[KOLV]\r\nAno=2024\r\nCaminho_Base_Dados=" + base.toUtf8() + "\r\n");
    const PathCase cases[] = {
        {"D", base + "arq2024/"},    // existing folder spelt differently
        {"BA", base + "ARQ2023/"},
        {"EXE", tmp.path() + "/kolv_8/"},
        {"TD", tmp.path() + "/kolv_8/TABDEF/"},
        {"DE", base + "arq2024/EXPORTA/"},
        {"RTM", base + "RTM/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaminhoPorCodigo(fx.ctx, QString::fromLatin1(c.code)), c.expected) << c.code;
    // The new folder went inside the existing arq2024, not into a second ARQ2024 beside it.
    EXPECT_TRUE(QDir(base + "arq2024/EXPORTA").exists());
    EXPECT_TRUE(QDir(base + "RTM").exists());
}

TEST(CaminhoPorCodigo, Errors)
{
    KolvFixture fx("[KOLV]\r\nAno=abc\r\nServidor=srv\r\nCaminho_Base_Dados=/d/\r\n");
    // What follows the A must be a number, so X is refused.
    EXPECT_THROW(CaminhoPorCodigo(fx.ctx, "BAX"), std::invalid_argument);
    EXPECT_THROW(CaminhoPorCodigo(fx.ctx, "BA"), std::invalid_argument);  // year not a number
    // The year is inserted as text, hence ARQabc. With a server and no SO_Servidor the added
    // separator is a backslash, even after a root written with "/".
    EXPECT_EQ(CaminhoPorCodigo(fx.ctx, "B"), "srv:/d/ARQabc\\");           // no conversion needed

    // A folder that cannot be created (a file in the way).
    QTemporaryDir tmp;
    // A plain file takes the name that Diretorio_Servidor uses as a folder, so nothing can be
    // created below it.
    QFile blocker(tmp.filePath("arquivo"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    KolvFixture bloqueado("[KOLV]\r\nAno=2024\r\nServidor=srv\r\nDiretorio_Servidor=" +
                          tmp.filePath("arquivo/").toUtf8() + "\r\n");
    EXPECT_THROW(CaminhoPorCodigo(bloqueado.ctx, "DE"), ErroCriarDiretorio);

    // Without Kolv.ini the paths are relative fragments.
    KolvFixture vazio("");
    QFile::remove(vazio.ctx.pastaPrograma + "Kolv.ini");
    // Host, base path and year are all empty, which leaves just the fixed ARQ and the separator.
    EXPECT_EQ(CaminhoPorCodigo(vazio.ctx, "B"), "ARQ\\");
}
