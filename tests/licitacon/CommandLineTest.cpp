// The headless LicitaCon run: options and exit codes on a fixture database.
#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

#include "licitacon/cli/LicitaconCommandLine.h"
#include "licitacon/fixture/LicitaconFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

using namespace volda;
using namespace volda::licitacon;
using volda::licitacon::test::LicitaconRun;

TEST(LicitaconOptions, ParsesAndRefuses)
{
    QString error;
    const auto o = parseLicitaconOptions({"volda", "--licitacon", "--fim", "31/12/2024", "--grupo", "1", "--pasta",
                                          "/tmp/x", "--pasta-kolv", "/k"},
                                         &error);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_EQ(o->fim, "31/12/2024");
    EXPECT_EQ(o->group, "1");
    EXPECT_EQ(o->kolvFolder, "/k");
    EXPECT_FALSE(o->replaceSent);
    const auto replacing = parseLicitaconOptions(
        {"volda", "--licitacon", "--fim", "31/12/2024", "--entidade", "1", "--pasta", "/x", "--substituir-enviados"},
        &error);
    ASSERT_TRUE(replacing) << error.toStdString();
    EXPECT_TRUE(replacing->replaceSent);
    EXPECT_TRUE(pedeLicitacon({"volda", "--licitacon"}));
    EXPECT_FALSE(pedeLicitacon({"volda", "--siapc"}));

    const QStringList bad[] = {
        {"volda", "--licitacon", "--fim", "31/12/2024", "--pasta", "/x"},
        {"volda", "--licitacon", "--fim", "31/12/2024", "--entidade", "1", "--grupo", "2", "--pasta", "/x"},
        {"volda", "--licitacon", "--entidade", "1", "--pasta", "/x"},
        {"volda", "--licitacon", "--fim", "31/12/2024", "--entidade", "1", "--pasta", "/x", "--mes", "3"},
        {"volda", "--licitacon", "--fim"},
    };
    for (const QStringList& args : bad) {
        error.clear();
        EXPECT_FALSE(parseLicitaconOptions(args, &error)) << args.join(u' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

class LicitaconCommandLine : public LicitaconRun {
public:
    exportrun::ExitStatus runWith(const QString& entity, const QString& fim)
    {
        LicitaconOptions o;
        o.entity = entity;
        o.fim = fim;
        o.folder = out.path();
        QString printed;
        QTextStream stream(&printed);
        const auto status = runLicitaconFromCommandLine(o, db().connection(), dialogs, stream, out.path(), {});
        stream.flush();
        output = printed;
        return status;
    }
    QString output;
};

TEST_F(LicitaconCommandLine, ExitCodesFollowTheOutcome)
{
    EXPECT_EQ(runWith("99", "31/12/2024"), exportrun::ExitStatus::Refused);
    EXPECT_TRUE(output.contains(QStringLiteral("Entidade Contábil 99 não encontrada!")));
    EXPECT_EQ(runWith("1", "31/12/2024"), exportrun::ExitStatus::NothingToExport);
    addProcurement(1, {{"TIPOOBJETO_TCE", "PRD-MPR-OCS"}});
    addEvent(1);
    db().exec("update VOLDA_PARAM set LICANO = '2024'");
    EXPECT_EQ(runWith("1", "31/12/2024"), exportrun::ExitStatus::Success);
    EXPECT_TRUE(output.contains(QStringLiteral("LICITACAO.txt")));
    EXPECT_EQ(lines("LICITACAO.txt").size(), 2);
}

// A database error on the terminal: the sentence, that the folder keeps its
// files, where the details went; no codes or SQL printed, exit 5.
TEST_F(LicitaconCommandLine, DatabaseErrorPrintsASentenceAndLogsTheDetails)
{
    addProcurement(1);
    addEvent(1, {{"TIPO_EVENTO", "ENC"}});
    db::ConnectionParams p = db().params();
    p.lockTimeoutSeconds = 1;
    auto other = db::Connection::open(p);
    db::Transaction held(*other);
    db::Statement hold(held, QStringLiteral("update CADLIC set NUMPRO = NUMPRO where NUMLIC = 1"));
    hold.execute();

    EXPECT_EQ(runWith("1", "31/12/2024"), exportrun::ExitStatus::Failure);
    held.rollback();
    const QString shown = dialogs.texts().join(u'\n');
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Outro usuário está com os mesmos registros em uso")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("nenhum arquivo foi substituído, a pasta mantém os arquivos da "
                                              "geração anterior")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Detalhes técnicos em ") + path("VOLDA_DETALHES_ERROS.log")))
        << shown.toStdString();
    for (const QString& printed : {shown, output}) {
        EXPECT_FALSE(printed.contains(QStringLiteral("Detalhes técnicos:"))) << printed.toStdString();
        EXPECT_FALSE(printed.contains(QStringLiteral("SQLCODE"))) << printed.toStdString();
    }
    EXPECT_TRUE(output.contains(QStringLiteral("LICITACAO.txt  Não gerado"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("Gerado com Sucesso"))) << output.toStdString();
}
