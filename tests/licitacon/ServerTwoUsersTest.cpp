// Two users on one database through a Firebird server: another program's
// run, a row held by another attachment, a run killed mid-way. The program
// runs as a process of its own, as a second accountant's would.
#include <gtest/gtest.h>

#include <csignal>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "export/run/RunLock.h"
#include "licitacon/fixture/LicitaconServer.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

using namespace volda;
using namespace volda::licitacon;
using volda::licitacon::test::LicitaconRun;
using volda::licitacon::test::LicitaconServer;

// Another program's run while one runs: refused (exit 3) with a message
// naming who runs; nothing written, nothing marked.
TEST_F(LicitaconServer, SecondProgramIsRefusedWhileOneRuns)
{
    auto other = otherUser();
    QString refusal;
    auto running = exportrun::RunLock::acquire(*other, {out.path()}, QStringLiteral("ana"), &refusal);
    ASSERT_TRUE(running) << refusal.toStdString();

    QProcess program;
    startProgram(program);
    QString text;
    EXPECT_EQ(finished(program, &text), 3) << text.toStdString();
    EXPECT_TRUE(text.contains("Outra geração está em andamento")) << text.toStdString();
    EXPECT_TRUE(text.contains("ana")) << text.toStdString();
    expectPreviousSet();
    EXPECT_TRUE(staged().isEmpty());
    EXPECT_EQ(sentDate(), QString());
}

// A database whose main window never started has no general parameter row:
// the program's run makes it and holds it, so that another user's run into
// another folder is refused while the program waits to mark; the row is one.
TEST_F(LicitaconServer, RunWithoutTheParameterRowStillHoldsTheDatabase)
{
    db().exec("delete from VOLDA_PARAM");
    auto other = otherUser();
    auto held = holdProcurementRow(*other);
    QProcess program;
    ASSERT_NO_FATAL_FAILURE(startProgramThatWaitsToMark(program));

    QTemporaryDir outra;
    QString refusal;
    auto refused = otherUser();
    EXPECT_FALSE(exportrun::RunLock::acquire(*refused, {outra.path()}, QStringLiteral("ana"), &refusal));
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Outra geração está em andamento nesta base de dados (usuário bruno")))
        << refusal.toStdString();
    held->rollback();
    QString text;
    EXPECT_EQ(finished(program, &text), 0) << text.toStdString();
    db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
    db::Statement count(tr, QStringLiteral("select count(*) from VOLDA_PARAM where TIPO = 'C'"));
    count.open();
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.int64(0), 1);
}

// Another user holds the procurement's row through the marking: the
// program gives up after its bounded wait with a Portuguese sentence,
// publishes nothing and marks nothing.
TEST_F(LicitaconServer, HeldRowDuringTheMarkingOfAnotherProgram)
{
    auto other = otherUser();
    auto held = holdProcurementRow(*other);

    QProcess program;
    startProgram(program);
    QString text;
    EXPECT_EQ(finished(program, &text), 5) << text.toStdString();
    held->rollback();
    EXPECT_TRUE(text.contains("Outro usuário está com os mesmos registros em uso")) << text.toStdString();
    // The list the program ends with calls no file of its set "Gerado".
    const QStringList lines = text.split(u'\n');
    for (const char* name : {"LICITACAO.txt", "EVENTO_LIC.txt"}) {
        QString last;
        for (const QString& l : lines)
            if (l.startsWith(QLatin1String(name)))
                last = l;
        EXPECT_TRUE(last.contains("Não gerado")) << name << ": " << last.toStdString();
    }
    expectPreviousSet();
    EXPECT_TRUE(staged().isEmpty());
    EXPECT_EQ(sentDate(), QString());
}

// The program killed while its marking waits for a held row, its files
// written under its own names: the folder keeps the previous set, nothing
// is marked, and the next run (the row released) cleans up and publishes.
TEST_F(LicitaconServer, KilledProgramLeavesThePreviousSetWhole)
{
    auto other = otherUser();
    auto held = holdProcurementRow(*other);

    QProcess program;
    ASSERT_NO_FATAL_FAILURE(startProgramThatWaitsToMark(program));
    ::kill(pid_t(program.processId()), SIGKILL);
    ASSERT_TRUE(program.waitForFinished(10000));
    held->rollback();
    held.reset();

    expectPreviousSet();
    EXPECT_EQ(sentDate(), QString());

    // The killed program's locks died with it.
    EXPECT_EQ(run(), RunOutcome::Success) << view.memo.join(u'\n').toStdString();
    EXPECT_TRUE(staged().isEmpty()) << staged().join(u' ').toStdString();
    EXPECT_NE(bytes("LICITACAO.txt"), QByteArray("anterior LICITACAO.txt"));
    EXPECT_TRUE(QFile::exists(path("ITEM.txt")));
    EXPECT_EQ(sentDate(), QStringLiteral("2024-12-31"));
}

// A termination signal while the marking waits for a held row: the run
// stops as on a cancel once the row is released, the folder keeps the
// previous set, nothing is marked, and the program exits with the cancelled
// code and its Portuguese line.
TEST_F(LicitaconServer, TerminationSignalStopsTheRunAsACancel)
{
    auto other = otherUser();
    auto held = holdProcurementRow(*other);

    QProcess program;
    ASSERT_NO_FATAL_FAILURE(startProgramThatWaitsToMark(program));
    ::kill(pid_t(program.processId()), SIGTERM);
    // Released only once the program has taken the signal: the run learns of
    // it while it still waits.
    ASSERT_TRUE(volda::test::waitUntil([&] { return volda::test::signalTaken(program.processId(), SIGTERM); }, 10000));
    held->rollback();
    held.reset();
    QString text;
    EXPECT_EQ(finished(program, &text), 4) << text.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(text.contains(QStringLiteral("Geração interrompida por um sinal do sistema (SIGTERM): a pasta "
                                             "mantém os arquivos da geração anterior.")))
        << text.toStdString();
    expectPreviousSet();
    EXPECT_TRUE(staged().isEmpty()) << staged().join(u' ').toStdString();
    EXPECT_EQ(sentDate(), QString());
}
