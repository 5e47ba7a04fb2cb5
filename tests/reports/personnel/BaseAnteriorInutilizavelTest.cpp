// Last year's database there but unusable (a folder where the file goes, a
// damaged file, a database that opens but is not this system's): every
// headless entry that reads it refuses the run in the same form as a missing
// one, its sentence naming the file on stderr, with no message box (stdout)
// and no PDF.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTextStream>

#include "platform/db/Connection.h"
#include "reports/annex/DependenciasAnexo.h"
#include "reports/personnel/ExecutaAnexoRgf1.h"
#include "reports/personnel/FixturePessoal.h"
#include "reports/personnel/ModuloRelatorioRgf1.h"
#include "reports/rcl_annexes/ExecutaDemonstrativoRcl.h"
#include "reports/rcl_annexes/anexos/RelatoriosConstitucionaisHeadless.h"
#include "shell/basedados/Tdm.h"
#include "shell/config/ConfigContext.h"
#include "shell/relatorios/RelatorioLinhaComando.h"
#include "support/RecordingMessageDialogs.h"
#include "support/TdmSuite.h"

using namespace volda;
using namespace volda::shell;

namespace {

QList<RelatorioHeadless> entradas()
{
    const auto semLog = [](bool (*r)(ContextoRelatorio&, const report::DetailsLog&)) {
        return [r](ContextoRelatorio& ctx) { return r(ctx, {}); };
    };
    const OpcoesAceitas mes{true, false, {}, {}, true};
    const OpcoesAceitas mesEEntidade{true, true, {}, {}};
    return {
        {QStringLiteral("rcl"), {}, semLog(reports::rcl::relatorioRclHeadless), mes, reports::anexo::janelaTemValores},
        {QStringLiteral("rcl-anexo"), {}, semLog(reports::rcl::relatorioRclAnexoHeadless), mes,
         reports::anexo::janelaTemValores},
        {QStringLiteral("pessoal"), {}, semLog(reports::pessoal::relatorioPessoalHeadless), mes,
         reports::anexo::janelaTemValores},
        {QStringLiteral("pessoal-modulo"), {}, semLog(reports::pessoal::relatorioPessoalModuloHeadless), mes,
         reports::anexo::janelaTemValores},
        {QStringLiteral("fundeb"), {}, anexos::relatorioFundebHeadless, mesEEntidade, anexos::fundebTemValores},
    };
}

} // namespace

TEST(BaseAnteriorInutilizavel, EveryEntryRefusesNamingTheFileOnStderr)
{
    test::FixtureDatabase::Options o;
    o.year = 2025;
    test::FixtureDatabase atual(o);
    test::SemeiaMunicipioRgf1(atual, 2025, true);
    atual.detach();
    const QString pastaAnterior = atual.root() + QStringLiteral("ARQ2024");
    const QString anterior = pastaAnterior + QStringLiteral("/KOLV2024.FDB");
    ASSERT_TRUE(QDir().mkpath(pastaAnterior));

    enum class Base { Pasta, Danificada, Alheia };
    const struct {
        Base base;
        const char* nome;
        QString frase;
    } bases[] = {
        {Base::Pasta, "folder", QStringLiteral("Os dados do ano anterior não podem ser lidos agora.")},
        {Base::Danificada, "damaged", QStringLiteral("Os dados do ano anterior não podem ser lidos agora.")},
        // An empty database: it opens, but holds none of this system's tables.
        {Base::Alheia, "not this system's",
         QStringLiteral("A Base de Dados %1 não é uma Base de Dados deste sistema (não tem a tabela CADCLI) !!! "
                        "Os dados do ano anterior não podem ser lidos agora.")
             .arg(anterior)},
    };
    for (const auto& [base, nomeBase, frase] : bases) {
        QDir(anterior).removeRecursively();
        QFile::remove(anterior);
        if (base == Base::Pasta) {
            ASSERT_TRUE(QDir().mkpath(anterior));
        } else if (base == Base::Alheia) {
            db::ConnectionParams p = atual.params();
            p.database = anterior;
            db::Connection::createDatabase(p, 8192, QStringLiteral("WIN1252"), false)->close();
        } else {
            QFile f(anterior);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(64 * 1024, '\x5a'));
        }
        for (const char* nome : {"rcl", "rcl-anexo", "pessoal", "pessoal-modulo", "fundeb"}) {
            SCOPED_TRACE(std::string(nome) + ' ' + nomeBase);
            QTemporaryDir programa;
            atual.writeKolvIni(programa.path());
            QProcessEnvironment env;
            env.insert(QStringLiteral("APPDATA"), programa.path());
            const ConfigContext config = ConfigContext::forFolder(programa.path() + u'/', env);
            test::RecordingMessageDialogs dialogs;
            Tdm dm(config, dialogs, test::FixtureSuite::credenciais());
            OpcoesRelatorio opcoes;
            opcoes.nome = QString::fromLatin1(nome);
            opcoes.mes = QStringLiteral("06");
            if (opcoes.nome == QLatin1String("fundeb"))
                opcoes.entidade = QStringLiteral("1");
            opcoes.pdf = programa.filePath(QStringLiteral("r.pdf"));
            QString saida, erro;
            QTextStream out(&saida), err(&erro);
            const int codigo = executaRelatorio(opcoes, entradas(), dm, dialogs, out, err, {});
            out.flush();
            err.flush();
            EXPECT_EQ(codigo, RelatorioRecusado) << erro.toStdString();
            EXPECT_TRUE(erro.contains(anterior)) << erro.toStdString();
            EXPECT_EQ(erro.count(frase), 1) << erro.toStdString();
            EXPECT_FALSE(erro.contains(QStringLiteral("Atualize a Base de Dados"))) << erro.toStdString();
            EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
            EXPECT_TRUE(saida.isEmpty()) << saida.toStdString();
            EXPECT_FALSE(QFileInfo::exists(opcoes.pdf));
        }
    }
}
