#pragma once

#include <memory>

#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "platform/db/Connection.h"
#include "shell/basedados/ParametrosConexao.h"
#include "shell/config/ConfigContext.h"
#include "support/FixtureDatabase.h"

namespace volda::test {

// One fixture database of 2024 per test suite, with a program folder whose
// Kolv.ini points at it. Helpers create the neighbouring databases (the
// previous year's, the chart of accounts) in the data root on demand.
class ShellDbSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = std::make_unique<FixtureDatabase>();
        s_programa = std::make_unique<QTemporaryDir>();
        s_db->writeKolvIni(s_programa->path());
    }
    static void TearDownTestSuite()
    {
        s_programa.reset();
        s_db.reset();
    }

    static FixtureDatabase& db() { return *s_db; }
    static shell::ConfigContext contexto()
    {
        return shell::ConfigContext::forFolder(s_programa->path() + QLatin1Char('/'), QProcessEnvironment());
    }
    static shell::CredenciaisBanco credenciais()
    {
        shell::CredenciaisBanco c;
        c.usuario = QStringLiteral("SYSDBA");
        c.senha = QStringLiteral("masterkey");
        return c;
    }
    static QString kolvIni() { return s_programa->path() + QStringLiteral("/Kolv.ini"); }

    // Creates an empty database at <root>/<subpasta>/<arquivo> unless it exists.
    static void criaBanco(const QString& subpasta, const QString& arquivo, const QString& charset = "UTF8")
    {
        const QString pasta = db().root() + subpasta;
        QDir().mkpath(pasta);
        const QString caminho = pasta + QLatin1Char('/') + arquivo;
        if (QFile::exists(caminho))
            return;
        db::ConnectionParams p = db().params();
        p.database = caminho;
        p.charset = charset;
        db::Connection::createDatabase(p)->close();
    }
    static void removeBanco(const QString& subpasta, const QString& arquivo)
    {
        QFile::remove(db().root() + subpasta + QLatin1Char('/') + arquivo);
    }

    static inline std::unique_ptr<FixtureDatabase> s_db;
    static inline std::unique_ptr<QTemporaryDir> s_programa;
};

} // namespace volda::test
