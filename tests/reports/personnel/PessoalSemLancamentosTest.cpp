// The personnel annex in an exercise with no posting yet: its twelve months
// reach back into last year, so January prints what last year holds, while
// December (this exercise alone) has nothing to print.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTextStream>

#include "reports/personnel/ExecutaAnexoRgf1.h"
#include "reports/personnel/FixturePessoal.h"
#include "shell/basedados/Tdm.h"
#include "shell/config/ConfigContext.h"
#include "shell/config/KolvIni.h"
#include "shell/relatorios/RelatorioLinhaComando.h"
#include "support/RecordingMessageDialogs.h"

using namespace volda;
using namespace volda::shell;
using test::PessoalTest;

TEST_F(PessoalTest, HeadlessAnnexOfAnExerciseWithoutPostingsPrintsLastYearsMonths)
{
    // 2025 opens the fixture (2024's rows, none of 2025) as its own
    // database; the fixture is also last year's where Kolv.ini looks for it.
    const QString atual = db().root() + QStringLiteral("ARQ2025/KOLV2025.FDB");
    ASSERT_TRUE(QDir().mkpath(db().root() + QStringLiteral("ARQ2025")));
    ASSERT_TRUE(QFile::link(db().path(), atual));
    db().exec(QStringLiteral("UPDATE CADCLI SET MEXER = '2025'"));
    QTemporaryDir programa;
    GravaKolvIniLocal(programa.path(), 2025, db().root());
    QProcessEnvironment env;
    env.insert(QStringLiteral("APPDATA"), programa.path());
    const ConfigContext config = ConfigContext::forFolder(programa.path() + u'/', env);
    CredenciaisBanco credenciais;
    credenciais.usuario = QStringLiteral("SYSDBA");
    credenciais.senha = QStringLiteral("masterkey");

    struct Caso {
        const char* mes;
        const char* escopo;
        int codigo;
        bool roda;
    } const casos[] = {
        {"01", "consolidado", RelatorioGravado, true},
        {"06", "executivo", RelatorioGravado, true},
        {"12", "consolidado", NadaARelatar, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mes);
        test::RecordingMessageDialogs dialogs;
        Tdm dm(config, dialogs, credenciais);
        int chamadas = 0;
        const QList<RelatorioHeadless> registro = {
            {QStringLiteral("pessoal"), QStringLiteral("pessoal"),
             [&](ContextoRelatorio&) {
                 ++chamadas;
                 return true;
             },
             {true, true, {"consolidado", "executivo", "legislativo", "unidade"}, "unidade"},
             reports::pessoal::pessoalTemValores},
        };
        OpcoesRelatorio o;
        o.nome = QStringLiteral("pessoal");
        o.mes = QString::fromLatin1(c.mes);
        o.escopo = QString::fromLatin1(c.escopo);
        o.pdf = programa.filePath(QStringLiteral("pessoal.pdf"));
        QString saida, erro;
        QTextStream out(&saida), err(&erro);
        EXPECT_EQ(executaRelatorio(o, registro, dm, dialogs, out, err, {}), c.codigo) << erro.toStdString();
        EXPECT_EQ(chamadas, c.roda ? 1 : 0);
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    }
    db().exec(QStringLiteral("UPDATE CADCLI SET MEXER = '2024'"));
    QFile::remove(atual);
}
