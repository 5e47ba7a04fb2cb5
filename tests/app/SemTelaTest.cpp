// A session that names a graphical platform that cannot start here (xcb
// without a display): a report needs none and runs, and the window says in
// Portuguese that it cannot open and exits 5; Qt never aborts the program.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "support/FixtureDatabase.h"

TEST(SemTela, AReportRunsAndTheWindowSaysWhyItCannotOpen)
{
    volda::test::FixtureDatabase db;
    db.detach();
    QTemporaryDir programa, saida;
    db.writeKolvIni(programa.path());
    const QString pdf = saida.filePath(QStringLiteral("rgf7.pdf"));
    const struct {
        const char* nome;
        QStringList argumentos;
        bool janela;
    } casos[] = {
        {"report", {"--relatorio", "rgf7", "--pdf", pdf, "--pasta-kolv", programa.path()}, false},
        {"window", {"--pasta-kolv", programa.path()}, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
        env.insert(QStringLiteral("ISC_PASSWORD"), QStringLiteral("masterkey"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VOLDA_BINARY), c.argumentos);
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString erro = QString::fromUtf8(p.readAllStandardError());
        const QString texto = QString::fromUtf8(p.readAllStandardOutput()) + erro;
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("Reinstalling"))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("could not connect"))) << texto.toStdString();
        if (c.janela) {
            EXPECT_EQ(p.exitCode(), 5);
            EXPECT_TRUE(erro.contains(QStringLiteral("não há tela disponível"))) << texto.toStdString();
        } else {
            // Past the platform: the report's own checks answer (this empty
            // exercise has nothing to print), never the status of the window.
            EXPECT_TRUE(p.exitCode() == 1 || p.exitCode() == 2) << texto.toStdString();
            EXPECT_FALSE(texto.contains(QStringLiteral("não há tela disponível"))) << texto.toStdString();
        }
    }
}
