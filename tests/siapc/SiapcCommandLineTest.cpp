#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "export/cli/ConsoleMessageDialogs.h"
#include "export/cli/ConsoleRunView.h"
#include "export/cli/ExitStatus.h"
#include "platform/fs/NativeName.h"
#include "siapc/cli/SiapcCommandLine.h"
#include "support/RecordingMessageDialogs.h"
#include "support/StopBeforeRun.h"
#include "SiapcRunFixture.h"

using namespace volda::siapc;

TEST(SiapcCommandLine, ParsesARunAndTheHandedOverLogin)
{
    QString error;
    const auto o = parseSiapcOptions({"volda", "--login", "ana@x", "--usuario", "ANA", "--nivel", "1234",
                                      "--siapc", "--mes", "3", "--entidade", "1", "--arquivos",
                                      "cta_oper,EMPENHO", "--mgs", "todos"},
                                     &error);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_TRUE(o->siapc);
    EXPECT_EQ(o->month, 3);
    EXPECT_EQ(o->accessLevel, u"123");
    EXPECT_TRUE(o->pad[int(PadItem::CTA_OPER)]);
    EXPECT_TRUE(o->pad[int(PadItem::EMPENHO)]);
    EXPECT_FALSE(o->pad[int(PadItem::LIQUIDAC)]);
    EXPECT_TRUE(o->mgs[int(MgsItem::EMPENHO)]);
    EXPECT_FALSE(o->useOtherOwnerFolder);

    const auto usar = parseSiapcOptions({"volda", "--siapc", "--mes", "12", "--grupo", "1", "--pasta-ant",
                                         "/PAD/2025_MES_12/UG_1", "--usar-pasta-ant-de-outro"},
                                        &error);
    ASSERT_TRUE(usar) << error.toStdString();
    EXPECT_TRUE(usar->useOtherOwnerFolder);
    EXPECT_TRUE(siapcUsage().contains(QStringLiteral("--usar-pasta-ant-de-outro")));
}

TEST(SiapcCommandLine, RefusesBadOptions)
{
    const QStringList bad[] = {
        {"volda", "--mes", "13"},
        {"volda", "--mes"},
        {"volda", "--arquivos", "NAOEXISTE"},
        {"volda", "--siapc", "--entidade", "1", "--grupo", "2"},
        {"volda", "--desconhecida"},
    };
    for (const QStringList& args : bad) {
        QString error;
        EXPECT_FALSE(parseSiapcOptions(args, &error)) << args.join(u' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

// A CR inside a message (the boxes' line break) would send the terminal's
// cursor back and let the next part overwrite the first.
TEST(SiapcCommandLine, LineBreaksOfMessagesBecomeLineEndsOnTheTerminal)
{
    QString printed;
    QTextStream out(&printed);
    volda::exportrun::ConsoleMessageDialogs dialogs(out);
    dialogs.messageBox(QStringLiteral("Erro"), QStringLiteral("Primeira parte.\r\rSegunda\r\nTerceira"),
                       volda::ui::BoxIcon::Error, volda::ui::Button::Ok);
    volda::exportrun::ConsoleRunView view(out);
    view.appendErrorMemo(QStringLiteral("O log de erros não pôde ser gravado: disco cheio.\rVeja a aba Erros."));
    out.flush();
    EXPECT_FALSE(printed.contains(u'\r'));
    EXPECT_TRUE(printed.contains(QStringLiteral("[Erro] Primeira parte.\n\nSegunda\nTerceira\n")));
    EXPECT_TRUE(printed.contains(QStringLiteral("disco cheio.\nVeja a aba Erros.\n")));
}

// A database error before the run (here its settings, in a database
// without tables) is told as the stop every court-file run tells, exit 5.
TEST(SiapcCommandLine, DatabaseErrorBeforeTheRunIsTheStopEveryRunTells)
{
    const auto empty = volda::test::databaseWithoutTables();
    QTemporaryDir logs;
    volda::test::RecordingMessageDialogs dialogs;
    QString error;
    const auto o = parseSiapcOptions({"volda", "--siapc", "--mes", "12", "--entidade", "1"}, &error);
    ASSERT_TRUE(o) << error.toStdString();
    QString printed;
    QTextStream out(&printed);
    EXPECT_EQ(runSiapcFromCommandLine(*o, empty->connection(), dialogs, out, logs.path(), nullptr),
              volda::exportrun::ExitStatus::Failure);
    EXPECT_EQ(dialogs.texts(), QStringList{volda::test::outdatedDatabaseStopBeforeRun(logs.path())});
}

// The PAD and MGS folders of the parameters and the previous-year folder
// are the user's names byte for byte: blanks at an end are part of them, so
// a twin without them is neither written nor read.
struct SiapcFolderCase {
    const char* name;
    QString pad;        // PATH_ARQUIVO_EXEC_UG, below the test's folder
    QString mgs;        // PATH_ARQUIVO_MGS_UG, below the test's folder
    QString previous;   // --pasta-ant below the test's folder (not made); empty: none
    QStringList twins;  // folders beside them that must stay empty
    volda::exportrun::ExitStatus status;
    QString said;       // part of what the terminal shows; empty: nothing asked
};

void PrintTo(const SiapcFolderCase& c, std::ostream* os) { *os << c.name; }

class SiapcFolderNames : public volda::siapc::test::SiapcRun, public ::testing::WithParamInterface<SiapcFolderCase> {};

TEST_P(SiapcFolderNames, TheFolderGivenIsTheOneUsed)
{
    const SiapcFolderCase& c = GetParam();
    for (const QString& twin : c.twins)
        ASSERT_TRUE(QDir().mkpath(out.filePath(twin)));
    db().exec(QStringLiteral("update VOLDA_PARAM set PATH_ARQUIVO_EXEC_UG = '%1', PATH_ARQUIVO_MGS_UG = '%2'")
                  .arg(out.filePath(c.pad), out.filePath(c.mgs)));
    SiapcOptions o;
    o.siapc = true;
    o.month = 3;
    o.entity = QStringLiteral("1");
    o.pad[int(PadItem::CTA_OPER)] = true;
    if (!c.previous.isEmpty()) {
        o.pad[int(PadItem::BRUB_ANT)] = true;
        o.previousFolder = out.filePath(c.previous);
    }
    QString printed;
    QTextStream stream(&printed);
    EXPECT_EQ(runSiapcFromCommandLine(o, db().connection(), dialogs, stream, out.path(), &previous), c.status);
    stream.flush();
    if (!c.said.isEmpty())
        EXPECT_TRUE(printed.contains(c.said.arg(out.path()))) << printed.toStdString();
    if (c.status != volda::exportrun::ExitStatus::Refused)
        EXPECT_TRUE(QFile::exists(out.filePath(c.pad + QStringLiteral("/2024_MES_03/UG_1/CTA_OPER.txt"))))
            << printed.toStdString();
    for (const QString& twin : c.twins)
        EXPECT_EQ(QDir(out.filePath(twin)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList())
            << twin.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Names, SiapcFolderNames,
    ::testing::Values(
        SiapcFolderCase{"TrailingBlank", "PAD ", "MGS ", {}, {"PAD", "MGS"},
                        volda::exportrun::ExitStatus::NothingToExport, {}},
        SiapcFolderCase{"LeadingBlank", " PAD", " MGS", {}, {"PAD", "MGS"},
                        volda::exportrun::ExitStatus::NothingToExport, {}},
        SiapcFolderCase{"PreviousYearTrailingBlank", "PAD", "MGS", "ANT ", {"ANT"},
                        volda::exportrun::ExitStatus::Refused,
                        QStringLiteral("Diretório %1/ANT  não encontrado ou inacessível!")},
        // Named by its bytes: never the twin with U+FFFD in their place.
        SiapcFolderCase{"PreviousYearNotUtf8", "PAD", "MGS", volda::fs::fromNativeName("ANT\xC3"),
                        {QStringLiteral("ANT") + QChar(0xFFFD)}, volda::exportrun::ExitStatus::Refused,
                        QStringLiteral("Diretório %1/ANTÃ não encontrado ou inacessível!")}),
    [](const ::testing::TestParamInfo<SiapcFolderCase>& info) { return std::string(info.param.name); });
