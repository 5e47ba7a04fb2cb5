/*
 * Runs the built program as a child process, one command line at a time, and judges it from
 * outside by how it ends and what it prints. The first test wants a normal exit with status 5 and
 * some text on standard error. The second leaves the exit status alone and searches both output
 * streams for Qt's own wording. Each run gets a copy of the current environment with the offscreen
 * platform set, so no display is needed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <unistd.h>

// A wrong option ends every headless entry with the same status, before any
// start-up check, and says what was wrong.
TEST(OpcaoErrada, EveryHeadlessEntryExitsWithTheSameStatus)
{
    QTemporaryDir vazia;   // no Kolv.ini: the option must be refused first
    const QString pasta = vazia.path();
    const QList<QStringList> casos = {
        {"--siapc", "--mes", "12", "--entidade", "1", "--opcao-errada", "--pasta-kolv", pasta},
        {"--siapc", "--mes", "13", "--entidade", "1", "--pasta-kolv", pasta},
        {"--licitacon", "--fim", "31/12/2024", "--entidade", "1", "--pasta", pasta, "--opcao-errada", "x",
         "--pasta-kolv", pasta},
        {"--licitacon", "--fim", "31/12/2024", "--pasta", pasta, "--pasta-kolv", pasta},
        {"--relatorio", "rcl", "--mes", "12", "--pdf", "/tmp/x.pdf", "--opcao-errada", "x", "--pasta-kolv", pasta},
        {"--relatorio", "rcl", "--mes", "13", "--pdf", "/tmp/x.pdf", "--pasta-kolv", pasta},
        // A month the report needs and was not given.
        {"--relatorio", "rcl", "--pdf", "/tmp/x.pdf", "--pasta-kolv", pasta},
        {"--relatorio", "pessoal", "--pdf", "/tmp/x.pdf", "--pasta-kolv", pasta},
        {"--relatorio", "ensino", "--entidade", "1", "--escopo", "rpps", "--pdf", "/tmp/x.pdf", "--pasta-kolv", pasta},
        {"--relatorio", "desconhecido", "--pdf", "/tmp/x.pdf", "--pasta-kolv", pasta},
    };
    for (const QStringList& args : casos) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        QProcess p;
        // setProcessEnvironment replaces the whole environment, so the copy starts from the system
        // one and changes a single variable.
        p.setProcessEnvironment([] {
            auto env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            return env;
        }());
        p.start(QStringLiteral(VOLDA_BINARY), args);
        // False on a timeout of 30 seconds and also when the binary could not start; ASSERT then
        // leaves the test, since the checks below need a finished process.
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 5);
        const QString erro = QString::fromUtf8(p.readAllStandardError());
        EXPECT_FALSE(erro.trimmed().isEmpty());
        // Naming Kolv.ini here would mean the start-up check ran before the options were judged.
        EXPECT_FALSE(erro.contains(QStringLiteral("Kolv.ini"))) << erro.toStdString();
    }
}

// A console session without XDG_RUNTIME_DIR (a service, a plain SSH login):
// no English line of Qt's reaches the user, whichever entry runs, even with
// TMPDIR naming a file or the program's folder name there taken by a link.
TEST(OpcaoErrada, NoPlatformLineWithoutARuntimeFolder)
{
    QTemporaryDir vazia;
    QTemporaryDir temporaria, comLink, alvo;
    const QString arquivo = temporaria.filePath(QStringLiteral("arquivo"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The link name ends in the numeric user id, so user 1000 gets volda-runtime-1000; the child
    // runs as the same user.
    ASSERT_TRUE(QFile::link(alvo.path(), comLink.filePath(QStringLiteral("volda-runtime-%1").arg(getuid()))));
    const QString pasta = vazia.path();
    const QList<QStringList> casos = {
        {"--relatorio", "rcl", "--mes", "12", "--pdf", pasta + "/x.pdf", "--pasta-kolv", pasta},
        {"--siapc", "--mes", "12", "--entidade", "1", "--pasta-kolv", pasta},
        {"--licitacon", "--fim", "31/12/2024", "--entidade", "1", "--pasta", pasta, "--pasta-kolv", pasta},
    };
    // Three values of TMPDIR by three entries make nine runs: a usable folder, a plain file in
    // which nothing can be created, and a folder holding the link.
    for (const QString& tmpdir : {temporaria.path(), arquivo, comLink.path()}) {
        for (const QStringList& args : casos) {
            SCOPED_TRACE((tmpdir + u' ' + args.join(u' ')).toStdString());
            QProcess p;
            auto env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.insert(QStringLiteral("TMPDIR"), tmpdir);
            // A desktop session would pass its own value on, and Qt would then have nothing to
            // warn about.
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(VOLDA_BINARY), args);
            ASSERT_TRUE(p.waitForFinished(30000));
            const QString saida = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
            EXPECT_FALSE(saida.contains(QStringLiteral("QStandardPaths"))) << saida.toStdString();
            EXPECT_FALSE(saida.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << saida.toStdString();
        }
    }
    // Files written through the link would land in alvo, so it is checked once after all the runs.
    EXPECT_TRUE(QDir(alvo.path()).isEmpty());
}
