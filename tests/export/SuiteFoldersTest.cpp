// The suite's own folders are not court folders: a folder that holds the
// exercise's database or a Kolv.ini the program reads, or a folder above
// them, is refused; any other folder is not.
#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QSysInfo>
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
    void link(const char* target, const char* name) const
    {
        ASSERT_EQ(::symlink(QFile::encodeName(path(target)).constData(), QFile::encodeName(path(name)).constData()),
                  0);
    }

    // A row: the court folder and the refusal it gets (null: none), naming
    // `file` and the folder as `shown` (null: as given).
    struct Case {
        const char* name;
        const char* court;
        const QString* text;
        const char* file;
        const char* shown;
    };
    void expectRefusals(std::initializer_list<Case> cases, const SuiteFiles& files) const
    {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const QString expected =
                c.text ? c.text->arg(c.shown ? path(c.shown) : path(c.court), path(c.file)) : QString();
            EXPECT_EQ(suiteFolderRefusal(path(c.court), files), expected);
        }
    }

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

// Links to the installation's folders, and folders beside them: what a
// folder is decides, not how it is spelt.
TEST_F(SuiteFolders, InstallationReachedThroughALink)
{
    ASSERT_TRUE(QDir().mkpath(path("inst/prog/saida")));
    link("inst/prog", "lprog");
    link("inst", "linst");
    link("out", "lout");
    expectRefusals(
        {
            {"a link to the installation's folder", "lprog", &kKolvIni, "inst/prog/Kolv.ini", nullptr},
            {"a link to it with '..' and a final separator", "lprog/saida/../", &kKolvIni, "inst/prog/Kolv.ini",
             "lprog"},
            {"the installation's folder through a link to the folder above", "linst/prog", &kKolvIni,
             "inst/prog/Kolv.ini", nullptr},
            {"a link to the folder above", "linst", &kDatabase, "inst/ARQ2026/KOLV2026.FDB", nullptr},
            // The run moves only the court folder's own sub-folders.
            {"a folder inside the installation's, through a link", "lprog/saida", nullptr, "", nullptr},
            {"a link to a folder beside the installation", "lout", nullptr, "", nullptr},
        },
        suite(path("inst/ARQ2026/KOLV2026.FDB")));
}

// The suite files named through a link: a court folder above their real
// folders is refused all the same.
TEST_F(SuiteFolders, SuiteFilesNamedThroughALink)
{
    link("inst", "linst");
    expectRefusals(
        {
            {"the database's real folder", "inst/ARQ2026", &kDatabase, "linst/ARQ2026/KOLV2026.FDB", nullptr},
            {"the real folder above both", "inst", &kDatabase, "linst/ARQ2026/KOLV2026.FDB", nullptr},
            {"Kolv.ini's real folder", "inst/prog", &kKolvIni, "linst/prog/Kolv.ini", nullptr},
            {"a folder beside them", "out", nullptr, "", nullptr},
        },
        {path("linst/ARQ2026/KOLV2026.FDB"), {path("linst/prog/Kolv.ini")}});
}

// A court folder that holds a suite file under another name (a hard link)
// or a Kolv.ini of any installation, whatever its case, is refused.
TEST_F(SuiteFolders, HardLinkOrKolvIniOfAnyCase)
{
    for (const char* folder : {"hard", "outra", "semini"})
        ASSERT_TRUE(QDir().mkpath(path(folder)));
    ASSERT_EQ(::link(QFile::encodeName(path("inst/ARQ2026/KOLV2026.FDB")).constData(),
                     QFile::encodeName(path("hard/copia.fdb")).constData()),
              0);
    test::write(path("outra/KOLV.INI"), "[KOLV]\n");
    test::write(path("semini/Kolv.ini.bak"), "[KOLV]\n");
    expectRefusals(
        {
            {"the database under another name", "hard", &kDatabase, "inst/ARQ2026/KOLV2026.FDB", nullptr},
            {"another installation's KOLV.INI", "outra", &kKolvIni, "outra/KOLV.INI", nullptr},
            {"a copy under another name", "semini", nullptr, "", nullptr},
        },
        suite(path("inst/ARQ2026/KOLV2026.FDB")));
}

// A server of this machine opens the file in this machine's folders: its
// path counts as the embedded engine's does.
TEST_F(SuiteFolders, DatabaseOnAServerOfThisMachine)
{
    const QString local = path("inst/ARQ2026/KOLV2026.FDB");
    const QString host = QSysInfo::machineHostName();
    ASSERT_FALSE(host.isEmpty());
    for (const QString& server :
         {QStringLiteral("localhost:"), QStringLiteral("LocalHost/3050:"), QStringLiteral("127.0.0.1:"),
          QStringLiteral("[::1]:"), QStringLiteral("[::1]/3050:"), host + u':', host.toUpper() + QStringLiteral("/3051:")}) {
        SCOPED_TRACE(server.toStdString());
        const SuiteFiles files = SuiteFiles::of({server + local}, {});
        EXPECT_EQ(files.database, local);
        EXPECT_EQ(suiteFolderRefusal(path("inst"), files),
                  kDatabase.arg(path("inst"), local));
        EXPECT_EQ(suiteFolderRefusal(path("out"), files), QString());
    }
    // An alias names no folder: the server's configuration resolves it.
    EXPECT_TRUE(SuiteFiles::of({QStringLiteral("localhost:kolv2026")}, {}).database.isEmpty());
}

// A bind mount of the installation's folder, or of the folder above it,
// reaches the same folders by another path. Mounted in a namespace of the
// test's own where it can have one, and unmounted in any case.
class SuiteFoldersMounted : public SuiteFolders {
public:
    void SetUp() override
    {
        SuiteFolders::SetUp();
        if (HasFatalFailure())
            return;
        if (::unshare(CLONE_NEWNS) == 0)
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        for (const auto& [source, target] : {std::pair{"inst/prog", "bprog"}, std::pair{"inst", "binst"}}) {
            ASSERT_TRUE(QDir().mkpath(path(target)));
            if (::mount(QFile::encodeName(path(source)).constData(), QFile::encodeName(path(target)).constData(),
                        nullptr, MS_BIND, nullptr)
                != 0)
                GTEST_SKIP() << "mount --bind: " << std::strerror(errno);
            mounted << path(target);
        }
    }
    void TearDown() override
    {
        for (const QString& target : mounted)
            EXPECT_EQ(::umount2(QFile::encodeName(target).constData(), MNT_DETACH), 0) << target.toStdString();
        mounted.clear();
    }

    QStringList mounted;
};

TEST_F(SuiteFoldersMounted, InstallationReachedThroughABindMount)
{
    const QString database = path("inst/ARQ2026/KOLV2026.FDB");
    expectRefusals(
        {
            {"a bind mount of the installation's folder", "bprog", &kKolvIni, "inst/prog/Kolv.ini", nullptr},
            {"a bind mount of the folder above", "binst", &kDatabase, "inst/ARQ2026/KOLV2026.FDB", nullptr},
            {"the database's folder under it", "binst/ARQ2026/", &kDatabase, "inst/ARQ2026/KOLV2026.FDB",
             "binst/ARQ2026"},
            {"the installation's folder under it through '..'", "binst/ARQ20/../prog", &kKolvIni,
             "inst/prog/Kolv.ini", "binst/prog"},
            {"a folder beside them under it", "binst/ARQ20", nullptr, "", nullptr},
            {"a folder beside the mounts", "out", nullptr, "", nullptr},
        },
        suite(database));
    // The suite files named through the mount, the court folder by its own path.
    expectRefusals(
        {
            {"the real folder above, the files through the mount", "inst", &kDatabase,
             "binst/ARQ2026/KOLV2026.FDB", nullptr},
            {"the real installation's folder", "inst/prog", &kKolvIni, "binst/prog/Kolv.ini", nullptr},
        },
        {path("binst/ARQ2026/KOLV2026.FDB"), {path("binst/prog/Kolv.ini")}});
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
