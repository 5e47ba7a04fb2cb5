// The suite's own folders are not court folders: a folder that holds the
// exercise's database or a Kolv.ini the program reads, or a folder above
// them, is refused; any other folder is not.
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "export/run/SuiteFolders.h"
#include "support/TestFiles.h"

using namespace volda;
using namespace volda::exportrun;

namespace {

const QString kDatabase = QStringLiteral("A pasta %1 não pode receber os arquivos do Tribunal: ela contém a base de "
                                         "dados do sistema (%2). Escolha outra pasta.");
const QString kKolvIni = QStringLiteral("A pasta %1 não pode receber os arquivos do Tribunal: ela contém o arquivo de "
                                        "configuração Kolv.ini (%2). Escolha outra pasta.");

// An installation: inst/ARQ2026/KOLV2026.FDB, the program's Kolv.ini in
// inst/prog, and beside them a folder of the user's and a link to the
// database's folder.
class SuiteFolders : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        for (const char* folder : {"inst/ARQ2026", "inst/ARQ20", "inst/prog", "ins", "out"})
            ASSERT_TRUE(QDir().mkpath(path(folder)));
        test::write(path("inst/ARQ2026/KOLV2026.FDB"), "base");
        test::write(path("inst/prog/Kolv.ini"), "[KOLV]\n");
        ASSERT_EQ(::symlink(QFile::encodeName(path("inst/ARQ2026")).constData(),
                            QFile::encodeName(path("link")).constData()),
                  0);
    }
    QString path(const char* name) const { return root.filePath(QString::fromUtf8(name)); }
    SuiteFiles suite(const QString& database) const { return {database, {path("inst/prog/Kolv.ini")}}; }

    QTemporaryDir root;
};

TEST_F(SuiteFolders, FolderHoldingTheDatabaseOrKolvIniOrAboveThemIsRefused)
{
    const struct {
        const char* name;
        const char* court;
        const QString* text;   // null: the folder may receive the files
        const char* file;
        const char* shown;     // the folder as the sentence names it; null: as given
    } cases[] = {
        {"the database's folder", "inst/ARQ2026", &kDatabase, "inst/ARQ2026/KOLV2026.FDB", nullptr},
        {"the database's folder with a final separator", "inst/ARQ2026/", &kDatabase, "inst/ARQ2026/KOLV2026.FDB",
         "inst/ARQ2026"},
        {"the database's folder through '..'", "out/../inst/ARQ2026", &kDatabase, "inst/ARQ2026/KOLV2026.FDB",
         "inst/ARQ2026"},
        {"the installation's folder", "inst", &kDatabase, "inst/ARQ2026/KOLV2026.FDB", nullptr},
        {"a link to the database's folder", "link", &kDatabase, "inst/ARQ2026/KOLV2026.FDB", nullptr},
        {"Kolv.ini's folder", "inst/prog", &kKolvIni, "inst/prog/Kolv.ini", nullptr},
        {"a sibling whose name begins as the database's folder's", "inst/ARQ20", nullptr, "", nullptr},
        {"a folder whose name begins the installation's", "ins", nullptr, "", nullptr},
        {"an unrelated folder", "out", nullptr, "", nullptr},
        {"a folder not there yet under the database's", "inst/ARQ2026/novo", nullptr, "", nullptr},
        {"a folder not there yet under a link to it", "link/novo/UG_1", nullptr, "", nullptr},
    };
    const QString database = path("inst/ARQ2026/KOLV2026.FDB");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString expected =
            c.text ? c.text->arg(c.shown ? path(c.shown) : path(c.court), path(c.file)) : QString();
        EXPECT_EQ(suiteFolderRefusal(path(c.court), suite(database)), expected);
    }
}

// A database a server holds is not in this machine's folders: only
// Kolv.ini counts then.
TEST_F(SuiteFolders, DatabaseOnAServerLeavesOnlyKolvIni)
{
    const QString local = path("inst/ARQ2026/KOLV2026.FDB");
    EXPECT_EQ(SuiteFiles::of({local}, {}).database, local);
    for (const QString& remote : {QStringLiteral("servidor:") + local, QStringLiteral("servidor/3050:") + local}) {
        SCOPED_TRACE(remote.toStdString());
        const SuiteFiles files = SuiteFiles::of({remote}, {path("inst/prog/Kolv.ini")});
        EXPECT_TRUE(files.database.isEmpty());
        EXPECT_EQ(suiteFolderRefusal(path("inst/ARQ2026"), files), QString());
        EXPECT_EQ(suiteFolderRefusal(path("inst"), files),
                  kKolvIni.arg(path("inst"), path("inst/prog/Kolv.ini")));
    }
}

// The program reads Kolv.ini from its folder and, on a terminal server,
// from the user's own copy: both are kept out of court folders.
TEST_F(SuiteFolders, KolvIniOfTheProgramAndOfTheUsersCopy)
{
    test::write(path("inst/prog/Kolv.ini"), "[KOLV]\nTERMINAL_SERVICES=S\n");
    ASSERT_TRUE(QDir().mkpath(path("dados/Quellvar/inst/KOLV_8")));
    test::write(path("dados/Quellvar/inst/KOLV_8/kolv.ini"), "[KOLV]\n");
    QProcessEnvironment env;
    env.insert(QStringLiteral("APPDATA"), path("dados"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("dados"));
    const QStringList files = kolvIniFiles(shell::ConfigContext::forFolder(path("inst/prog"), env));
    ASSERT_EQ(files.size(), 2) << files.join(u' ').toStdString();
    EXPECT_EQ(QDir::cleanPath(files[0]), path("inst/prog/Kolv.ini"));
    EXPECT_EQ(QDir::cleanPath(files[1]), path("dados/Quellvar/inst/KOLV_8/kolv.ini"));

    const QStringList one = kolvIniFiles(shell::ConfigContext::forFolder(path("out"), {}));
    EXPECT_EQ(one.size(), 1) << one.join(u' ').toStdString();
}

} // namespace
