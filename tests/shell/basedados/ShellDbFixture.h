#pragma once

#include <memory>

#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "platform/db/Connection.h"
#include "shell/basedados/ParametrosConexao.h"
#include "shell/config/ConfigContext.h"
#include "support/FixtureDatabase.h"
#include "support/TdmSuite.h"

namespace volda::test {

// The suite's fixture database (FixtureSuite). Helpers create the
// neighbouring databases (the previous year's, the chart of accounts) in the
// data root on demand.
class ShellDbSuite : public FixtureSuite {
protected:
    static shell::ConfigContext contexto()
    {
        return shell::ConfigContext::forFolder(pastaPrograma(), QProcessEnvironment());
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
};

} // namespace volda::test
