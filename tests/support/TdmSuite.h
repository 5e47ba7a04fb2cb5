#pragma once

#include <initializer_list>
#include <memory>

#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "shell/basedados/ParametrosConexao.h"
#include "shell/basedados/Tdm.h"
#include "shell/config/ConfigContext.h"
#include "support/FixtureDatabase.h"
#include "support/RecordingMessageDialogs.h"

namespace volda::test {

// One fixture database of 2024 per test suite, with a program folder whose
// Kolv.ini points at it.
class FixtureSuite : public ::testing::Test {
public:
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
    static QString pastaPrograma() { return s_programa->path() + QLatin1Char('/'); }
    static shell::CredenciaisBanco credenciais()
    {
        shell::CredenciaisBanco c;
        c.usuario = QStringLiteral("SYSDBA");
        c.senha = QStringLiteral("masterkey");
        return c;
    }
    // Empties the tables a test fills itself.
    static void esvazia(std::initializer_list<const char*> tabelas)
    {
        for (const char* t : tabelas)
            db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    }

protected:
    static inline std::unique_ptr<FixtureDatabase> s_db;
    static inline std::unique_ptr<QTemporaryDir> s_programa;
};

// The suite's database as the program opens it: each test has its own user
// folder (APPDATA), an output folder and recording dialogs; abreTdm(), once
// the test's rows are in, opens the Tdm over them.
class TdmSuite : public FixtureSuite {
protected:
    void abreTdm()
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("APPDATA"), usuario.path());
        config = shell::ConfigContext::forFolder(pastaPrograma(), env);
        dm = std::make_unique<shell::Tdm>(config, dialogs, credenciais());
    }

    QTemporaryDir out;
    QTemporaryDir usuario;
    shell::ConfigContext config;
    RecordingMessageDialogs dialogs;
    std::unique_ptr<shell::Tdm> dm;
};

} // namespace volda::test
