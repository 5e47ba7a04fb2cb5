#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "export/cli/ConsoleMessageDialogs.h"
#include "export/cli/ConsoleRunView.h"
#include "export/cli/ExitStatus.h"
#include "siapc/cli/SiapcCommandLine.h"
#include "support/RecordingMessageDialogs.h"
#include "support/StopBeforeRun.h"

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
