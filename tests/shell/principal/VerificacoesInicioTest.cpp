// Every entry point passes the same start-up checks: the headless frame
// refuses an old or version-less database before its body runs.
#include <gtest/gtest.h>

#include <QTextStream>

#include "shell/basedados/ShellDbFixture.h"
#include "shell/basedados/Tdm.h"
#include "shell/principal/EntradaSemJanela.h"
#include "shell/principal/VerificacoesInicio.h"
#include "support/RecordingMessageDialogs.h"

using namespace volda;
using namespace volda::shell;

namespace {

// Starts from a filled CADCLI and leaves VERSAO at script 19249, the number that passes the gate.
class VerificacoesInicio : public volda::test::ShellDbSuite {
protected:
    void SetUp() override
    {
        db().exec("delete from CADCLI");
        db().exec("insert into CADCLI (EMPRESA, MEXER, CLNT1) values (1, '2024', 'MUNICIPIO DE TESTE')");
    }
    void TearDown() override
    {
        // Put the table back as the schema has it for the next case.
        try {
            // Fails when the table is still there, which is the normal case, so the exception is
            // ignored. Only the case that dropped the table needs it.
            db().exec("create table VERSAO (NROSCRIPT integer)");
        } catch (const std::exception&) {
        }
        db().exec("delete from VERSAO");
        db().exec("insert into VERSAO (NROSCRIPT) values (19249)");
    }

    // Runs the headless entry with a body that only records that it ran. The flag is never set to
    // false here, so the caller must do it first.
    int roda(bool& corpoRodou, QString* erro = nullptr)
    {
        QString texto;
        QTextStream err(&texto);
        // Of the two codes passed in, 3 is the one the refused cases expect back.
        const int rc = ExecutaEntradaSemJanela(contexto(), credenciais(), dialogs, err, {3, 5}, [&](Tdm&) {
            corpoRodou = true;
            return 0;
        });
        if (erro)
            *erro = texto;
        return rc;
    }

    volda::test::RecordingMessageDialogs dialogs;
};

} // namespace

TEST_F(VerificacoesInicio, HeadlessEntryRunsOnlyPastTheSchemaGate)
{
    struct Case {
        const char* nome;
        QStringList sql;
        int rc;
        bool corpo;
        QString script;
    } cases[] = {
        {"current", {"delete from VERSAO", "insert into VERSAO (NROSCRIPT) values (19249)"}, 0, true, {}},
        {"script 100", {"delete from VERSAO", "insert into VERSAO (NROSCRIPT) values (100)"}, 3, false, "100"},
        {"no VERSAO table", {"drop table VERSAO"}, 3, false, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        for (const QString& s : c.sql)
            db().exec(s);
        dialogs.clear();
        bool corpo = false;
        EXPECT_EQ(roda(corpo), c.rc);
        EXPECT_EQ(corpo, c.corpo);
        if (c.corpo) {
            EXPECT_TRUE(dialogs.shown().empty());
        } else {
            ASSERT_EQ(dialogs.shown().size(), 1u);
            EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Atenção"));
            // The full stop closes the number, so script 100 would not match a text saying 1000. A
            // missing table is reported as script 0.
            EXPECT_TRUE(dialogs.shown()[0].text.contains(
                QStringLiteral("O script atual do seu banco de dados é ") + c.script + u'.'));
        }
        // Called by hand because the framework runs it only after the whole loop, while a case may
        // have dropped the table that the next one needs.
        TearDown();
    }
}

TEST_F(VerificacoesInicio, GateClosesTheConnectionWhenItRefuses)
{
    // One below the accepted 19249, so this also pins the limit itself.
    db().exec("update VERSAO set NROSCRIPT = 19248");
    Tdm dm(contexto(), dialogs, credenciais());
    EXPECT_FALSE(PassaVerificacoesInicio(dm, dialogs));
    EXPECT_FALSE(dm.ConexaoConectada());
}
