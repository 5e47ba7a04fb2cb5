// The headless LicitaCon run: options and exit codes on a fixture database.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include "licitacon/cli/LicitaconCommandLine.h"
#include "licitacon/fixture/LicitaconFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/fs/NativeName.h"
#include "platform/ini/IniFile.h"
#include "support/TestFiles.h"
#include "support/RecordingMessageDialogs.h"
#include "support/StopBeforeRun.h"

using namespace volda;
using namespace volda::licitacon;
using volda::licitacon::test::LicitaconRun;

TEST(LicitaconOptions, ParsesAndRefuses)
{
    QString error;
    const auto o = parseLicitaconOptions({"volda", "--licitacon", "--fim", "31/12/2024", "--grupo", "1", "--pasta",
                                          "/tmp/x", "--pasta-kolv", "/k"},
                                         &error);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_EQ(o->fim, "31/12/2024");
    EXPECT_EQ(o->group, "1");
    EXPECT_EQ(o->kolvFolder, "/k");
    EXPECT_FALSE(o->replaceSent);
    const auto replacing = parseLicitaconOptions(
        {"volda", "--licitacon", "--fim", "31/12/2024", "--entidade", "1", "--pasta", "/x", "--substituir-enviados"},
        &error);
    ASSERT_TRUE(replacing) << error.toStdString();
    EXPECT_TRUE(replacing->replaceSent);
    EXPECT_TRUE(pedeLicitacon({"volda", "--licitacon"}));
    EXPECT_FALSE(pedeLicitacon({"volda", "--siapc"}));

    const QStringList bad[] = {
        {"volda", "--licitacon", "--fim", "31/12/2024", "--pasta", "/x"},
        {"volda", "--licitacon", "--fim", "31/12/2024", "--entidade", "1", "--grupo", "2", "--pasta", "/x"},
        {"volda", "--licitacon", "--entidade", "1", "--pasta", "/x"},
        {"volda", "--licitacon", "--fim", "31/12/2024", "--entidade", "1", "--pasta", "/x", "--mes", "3"},
        {"volda", "--licitacon", "--fim"},
    };
    for (const QStringList& args : bad) {
        error.clear();
        EXPECT_FALSE(parseLicitaconOptions(args, &error)) << args.join(u' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

class LicitaconCommandLine : public LicitaconRun {
public:
    exportrun::ExitStatus runWith(const QString& entity, const QString& fim)
    {
        LicitaconOptions o;
        o.entity = entity;
        o.fim = fim;
        o.folder = folder.isEmpty() ? out.path() : folder;
        o.kolvFolder = kolvFolder;
        QString printed;
        QTextStream stream(&printed);
        const auto status =
            runLicitaconFromCommandLine(o, db().connection(), dialogs, stream, out.path(), sharedIni);
        stream.flush();
        output = printed;
        return status;
    }
    QString output;
    QString folder;       // --pasta; empty: the output folder
    QString kolvFolder;   // --pasta-kolv
    QString sharedIni;    // where CAMINHOLC is remembered; empty: nowhere
};

TEST_F(LicitaconCommandLine, ExitCodesFollowTheOutcome)
{
    EXPECT_EQ(runWith("99", "31/12/2024"), exportrun::ExitStatus::Refused);
    EXPECT_TRUE(output.contains(QStringLiteral("Entidade Contábil 99 não encontrada!")));
    EXPECT_EQ(runWith("1", "31/12/2024"), exportrun::ExitStatus::NothingToExport);
    addProcurement(1, {{"TIPOOBJETO_TCE", "PRD-MPR-OCS"}});
    addEvent(1);
    db().exec("update VOLDA_PARAM set LICANO = '2024'");
    EXPECT_EQ(runWith("1", "31/12/2024"), exportrun::ExitStatus::Success);
    EXPECT_TRUE(output.contains(QStringLiteral("LICITACAO.txt")));
    EXPECT_EQ(lines("LICITACAO.txt").size(), 2);
}

// A database error on the terminal: the sentence, that the folder keeps its
// files, where the details went; no codes or SQL printed, exit 5.
TEST_F(LicitaconCommandLine, DatabaseErrorPrintsASentenceAndLogsTheDetails)
{
    addProcurement(1);
    addEvent(1, {{"TIPO_EVENTO", "ENC"}});
    db::ConnectionParams p = db().params();
    p.lockTimeoutSeconds = 1;
    auto other = db::Connection::open(p);
    db::Transaction held(*other);
    db::Statement hold(held, QStringLiteral("update CADLIC set NUMPRO = NUMPRO where NUMLIC = 1"));
    hold.execute();

    EXPECT_EQ(runWith("1", "31/12/2024"), exportrun::ExitStatus::Failure);
    held.rollback();
    const QString shown = dialogs.texts().join(u'\n');
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Outro usuário está com os mesmos registros em uso")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("nenhum arquivo foi substituído, a pasta mantém os arquivos da "
                                              "geração anterior")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Detalhes técnicos em ") + path("VOLDA_DETALHES_ERROS.log")))
        << shown.toStdString();
    for (const QString& printed : {shown, output}) {
        EXPECT_FALSE(printed.contains(QStringLiteral("Detalhes técnicos:"))) << printed.toStdString();
        EXPECT_FALSE(printed.contains(QStringLiteral("SQLCODE"))) << printed.toStdString();
    }
    EXPECT_TRUE(output.contains(QStringLiteral("LICITACAO.txt  Não gerado"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("Gerado com Sucesso"))) << output.toStdString();
}

// The folder's procurement file is a FIFO and its contract file lists a sent
// contract: the run cannot know what replacing the set would drop, so it is
// refused (exit 3) naming the file; the folder and the marks stay as they were.
TEST_F(LicitaconCommandLine, SetFileThatIsNoFileRefusesTheRun)
{
    addProcurement(1);
    addEvent(1, {{"TIPO_EVENTO", "ENC"}});
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("LICITACAO.txt")).constData(), 0644), 0);
    {
        QFile contracts(path("CONTRATO.txt"));
        ASSERT_TRUE(contracts.open(QIODevice::WriteOnly));
        contracts.write("cabecalho\n1|2024|CPP|7|2024|P\n");
    }
    EXPECT_EQ(runWith("1", "31/12/2024"), exportrun::ExitStatus::Refused);
    EXPECT_TRUE(output.contains(path("LICITACAO.txt") + QStringLiteral(" não é um arquivo, e sim um canal (FIFO)")))
        << output.toStdString();
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(path("LICITACAO.txt")).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(bytes("CONTRATO.txt"), QByteArray("cabecalho\n1|2024|CPP|7|2024|P\n"));
    EXPECT_EQ(unsent().procurements, std::vector<qint64>{1});
}

// The folder of the exercise's database or of the program's Kolv.ini as
// the court folder: the run is refused (exit 3) saying why, before it
// writes anything into the folder or marks anything as sent.
TEST_F(LicitaconCommandLine, FolderOfTheSuiteIsRefusedBeforeAnythingIsWrittenOrMarked)
{
    addProcurement(1);
    addEvent(1, {{"TIPO_EVENTO", "ENC"}});
    QTemporaryDir program;
    {
        QFile kolv(program.filePath(QStringLiteral("Kolv.ini")));
        ASSERT_TRUE(kolv.open(QIODevice::WriteOnly));
        kolv.write("[KOLV]\n");
    }
    const QString database = db().path();
    const struct {
        const char* name;
        QString folder;
        QString kolvFolder;
        QString said;
    } cases[] = {
        {"the database's folder", QFileInfo(database).absolutePath(), QString(),
         QStringLiteral("A pasta %1 não pode receber os arquivos do Tribunal: ela contém a base de dados do sistema "
                        "(%2). Escolha outra pasta.")
             .arg(QFileInfo(database).absolutePath(), database)},
        {"Kolv.ini's folder", program.path(), program.path(),
         QStringLiteral("A pasta %1 não pode receber os arquivos do Tribunal: ela contém o arquivo de configuração "
                        "Kolv.ini (%2). Escolha outra pasta.")
             .arg(program.path(), program.filePath(QStringLiteral("Kolv.ini")))},
    };
    const auto entries = [](const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    // What a run stages beside its folder: ".<folder>.volda-run-...".
    const auto stagedBeside = [](const QString& folder) {
        const QFileInfo f(folder);
        return f.dir().entryList({u'.' + f.fileName() + u'*'}, QDir::AllEntries | QDir::Hidden | QDir::System);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder = c.folder;
        kolvFolder = c.kolvFolder;
        const QStringList before = entries(c.folder);
        EXPECT_EQ(runWith("1", "31/12/2024"), exportrun::ExitStatus::Refused);
        EXPECT_TRUE(output.contains(c.said)) << output.toStdString();
        EXPECT_EQ(entries(c.folder), before);
        EXPECT_EQ(stagedBeside(c.folder), QStringList());
        EXPECT_EQ(unsent().procurements, std::vector<qint64>{1});
    }
}

// A database error before the run (here its settings, in a database
// without tables) is told as the stop every court-file run tells, exit 5.
TEST(LicitaconCommandLineBeforeTheRun, DatabaseErrorIsTheStopEveryRunTells)
{
    const auto empty = volda::test::databaseWithoutTables();
    QTemporaryDir out;
    volda::test::RecordingMessageDialogs dialogs;
    LicitaconOptions o;
    o.entity = QStringLiteral("1");
    o.fim = QStringLiteral("31/12/2024");
    o.folder = out.path();
    QString printed;
    QTextStream stream(&printed);
    EXPECT_EQ(runLicitaconFromCommandLine(o, empty->connection(), dialogs, stream, out.path(), {}),
              exportrun::ExitStatus::Failure);
    EXPECT_EQ(dialogs.texts(), QStringList{volda::test::outdatedDatabaseStopBeforeRun(out.path())});
}

// A folder name is the user's byte for byte: blanks at its end, a byte that
// is not UTF-8 (a cp1252 name), a path from where the command was given.
// The files go to that folder alone, and CAMINHOLC names it from the root,
// so that the screen, started elsewhere, looks at the same folder.
struct FolderNameCase {
    const char* name;
    QByteArray given;      // --pasta, as the system hands it over
    QByteArray written;    // the folder the files belong in, below the test's folder
    QByteArray twin;       // a folder beside it that must stay empty
    bool relative;         // --pasta given from the test's folder
    exportrun::ExitStatus status = exportrun::ExitStatus::Success;
    const char* said = "";   // part of what the terminal shows
};

class LicitaconFolderNames : public LicitaconCommandLine, public ::testing::WithParamInterface<FolderNameCase> {
public:
    void TearDown() override
    {
        if (!previous.isEmpty())
            EXPECT_EQ(::chdir(previous.constData()), 0);
        // Qt cannot name what is not UTF-8: removed by its bytes.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(fs::nativeName(out.path()).toStdString(), ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }
    QByteArray previous;
};

TEST_P(LicitaconFolderNames, FilesGoToTheFolderGivenAndItIsRememberedWhole)
{
    const FolderNameCase& c = GetParam();
    const QByteArray base = fs::nativeName(out.path()) + '/';
    ASSERT_EQ(::mkdir((base + c.written).constData(), 0755), 0);
    if (!c.twin.isEmpty())
        ASSERT_EQ(::mkdir((base + c.twin).constData(), 0755), 0);
    if (c.relative) {
        previous = QByteArray(4096, '\0');
        ASSERT_NE(::getcwd(previous.data(), size_t(previous.size())), nullptr);
        previous = QByteArray(previous.constData());
        ASSERT_EQ(::chdir(base.constData()), 0);
        folder = fs::fromNativeName(c.given);
    } else {
        folder = fs::fromNativeName(base + c.given);
    }
    sharedIni = out.path() + QStringLiteral("/VOLDAPARAM.ini");
    addProcurement(1, {{"TIPOOBJETO_TCE", "PRD-MPR-OCS"}});
    addEvent(1);
    db().exec("update VOLDA_PARAM set LICANO = '2024'");

    EXPECT_EQ(runWith("1", "31/12/2024"), c.status) << output.toStdString();
    EXPECT_TRUE(output.contains(QString::fromUtf8(c.said))) << output.toStdString();
    if (c.status == exportrun::ExitStatus::Success) {
        struct stat st {};
        EXPECT_EQ(::stat((base + c.written + "/LICITACAO.txt").constData(), &st), 0);
        EXPECT_GT(st.st_size, 0);
        // The cp1252 file holds the folder's very bytes, and names it again when read.
        EXPECT_TRUE(volda::test::readAll(sharedIni).contains(base + c.written));
        EXPECT_EQ(fs::folderOfCp1252Name(ini::IniFile::readValue(sharedIni, "VOLDA", "CAMINHOLC")),
                  fs::fromNativeName(base + c.written));
    } else {
        EXPECT_EQ(fs::namesOnDisk(fs::fromNativeName(base + c.written)), QStringList());
        EXPECT_EQ(unsent().procurements, std::vector<qint64>{1});
    }
    if (!c.twin.isEmpty())
        EXPECT_EQ(fs::namesOnDisk(fs::fromNativeName(base + c.twin)), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Names, LicitaconFolderNames,
    ::testing::Values(FolderNameCase{"TrailingBlank", "LIC ", "LIC ", "LIC", false},
                      FolderNameCase{"LeadingBlank", " LIC", " LIC", "LIC", false},
                      // Never the twin with U+FFFD in place of the byte.
                      FolderNameCase{"NotUtf8", "LIC\xC3", "LIC\xC3", "LIC\xEF\xBF\xBD", false},
                      FolderNameCase{"Relative", "./LIC //", "LIC ", "LIC", true}),
    [](const ::testing::TestParamInfo<FolderNameCase>& info) { return std::string(info.param.name); });
