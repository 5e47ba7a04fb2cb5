// Last exercise's database on a server install whose Kolv.ini leaves
// Diretorio_Servidor blank: this machine cannot see the server's data
// folder, so whether the database is there is asked of the server.
#include <gtest/gtest.h>

#include <memory>

#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "platform/db/Connection.h"
#include "platform/ini/IniFile.h"
#include "shell/basedados/Tdm.h"
#include "siapc_previous/bvmovant/BaseAnoAnteriorTdm.h"
#include "support/FixtureDatabase.h"
#include "support/RecordingMessageDialogs.h"
#include "support/TestServer.h"

namespace volda::siapc_previous::bvmovant_test {
namespace {

TEST(BaseAnoAnteriorServidor, TheServerSaysWhetherLastYearsDatabaseIsThere)
{
    QString whyNot;
    const auto server = volda::test::testServer(&whyNot);
    if (!server)
        GTEST_SKIP() << whyNot.toStdString();
    volda::test::FixtureDatabase::Options options;
    options.server = server->address;
    options.password = server->password;
    volda::test::FixtureDatabase fixture(options);
    fixture.exec(QStringLiteral("insert into CADCLI (EMPRESA, MEXER, CLNT1) values (1, '2024', 'MUNICIPIO')"));
    QTemporaryDir programa, outraPasta;
    const QString ini = fixture.writeKolvIni(programa.path());
    ini::IniFile::writeValue(ini, QStringLiteral("KOLV"), QStringLiteral("Diretorio_Servidor"), QString());

    shell::CredenciaisBanco c;
    c.usuario = QStringLiteral("SYSDBA");
    c.senha = server->password;
    volda::test::RecordingMessageDialogs dialogs;
    shell::Tdm dm(shell::ConfigContext::forFolder(programa.path() + u'/', QProcessEnvironment()), dialogs, c);
    // The path this machine would look at is relative: from another folder
    // it names nothing.
    const QString antes = QDir::currentPath();
    QDir::setCurrent(outraPasta.path());

    BaseAnoAnteriorTdm base(dm);
    EXPECT_EQ(base.abre(QStringLiteral("2023")), nullptr);
    const QString falta = base.local(QStringLiteral("2023"));
    EXPECT_TRUE(falta.startsWith(server->address + u':' + fixture.root() + QStringLiteral("ARQ2023/KOLV2023.FDB")))
        << falta.toStdString();
    EXPECT_TRUE(falta.contains(QStringLiteral("Diretorio_Servidor"))) << falta.toStdString();

    db::ConnectionParams p = fixture.params();
    QDir().mkpath(fixture.root() + QStringLiteral("ARQ2023"));
    p.database = server->address + u':' + fixture.root() + QStringLiteral("ARQ2023/KOLV2023.FDB");
    db::Connection::createDatabase(p)->close();
    EXPECT_NE(base.abre(QStringLiteral("2023")), nullptr);

    QDir::setCurrent(antes);
}

} // namespace
} // namespace volda::siapc_previous::bvmovant_test
