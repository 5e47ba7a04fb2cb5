// A headless run whose database another process holds (a second run on the
// embedded engine, started at once) is refused as a second run is: exit 3
// and the reason in Portuguese. Any other database that cannot be opened
// stays a failure (exit 5).
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "shell/config/KolvIni.h"
#include "support/FixtureDatabase.h"

namespace {

struct Saida {
    int codigo = -1;
    QString texto;
};

Saida roda(const QStringList& argumentos)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    env.insert(QStringLiteral("ISC_PASSWORD"), QStringLiteral("masterkey"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VOLDA_BINARY), argumentos);
    Saida s;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return s;
    }
    s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.texto = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return s;
}

} // namespace

TEST(BancoEmUso, ARunOnADatabaseAnotherProcessHoldsIsRefused)
{
    volda::test::FixtureDatabase db;
    db.exec("delete from CADCLI");   // attached: this process holds the database
    QTemporaryDir programa, ausente, out;
    db.writeKolvIni(programa.path());
    volda::shell::GravaKolvIniLocal(ausente.path(), 2024, ausente.path() + u'/');

    const auto siapc = [](const QString& kolv) {
        return QStringList{"--siapc", "--mes", "3", "--entidade", "1", "--pasta-kolv", kolv};
    };
    const auto licitacon = [&out](const QString& kolv) {
        return QStringList{"--licitacon", "--fim", "31/12/2024", "--entidade", "1", "--pasta", out.path(),
                           "--pasta-kolv", kolv};
    };
    const struct {
        const char* nome;
        QStringList argumentos;
        int codigo;
        QString texto;
    } casos[] = {
        {"--siapc, database held", siapc(programa.path()), 3, "está aberta por outro processo"},
        {"--licitacon, database held", licitacon(programa.path()), 3, "está aberta por outro processo"},
        {"--siapc, database missing", siapc(ausente.path()), 5, "Base de Dados do sistema não encontrada"},
        {"--licitacon, database missing", licitacon(ausente.path()), 5, "Base de Dados do sistema não encontrada"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const Saida s = roda(c.argumentos);
        EXPECT_EQ(s.codigo, c.codigo) << s.texto.toStdString();
        EXPECT_TRUE(s.texto.contains(c.texto)) << s.texto.toStdString();
        EXPECT_TRUE(QDir(out.path()).isEmpty());
    }
}
