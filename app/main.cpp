#include <optional>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QTextStream>

#include "app/Composicao.h"
#include "platform/fs/NativeName.h"
#include "platform/process/InicioJanela.h"
#include "platform/process/PastaExecucao.h"
#include "platform/process/SinaisTermino.h"
#include "reports/annex/DependenciasAnexo.h"
#include "reports/personnel/ExecutaAnexoRgf1.h"
#include "reports/personnel/ModuloRelatorioRgf1.h"
#include "reports/rcl_annexes/ExecutaDemonstrativoRcl.h"
#include "reports/rcl_annexes/anexos/RelatoriosConstitucionaisHeadless.h"
#include "reports/rcl_annexes/rgf/RelatoriosRgfHeadless.h"
#include "shell/basedados/Tdm.h"
#include "shell/forms/ProgramaPrincipal.h"
#include "shell/forms/VoldaApplication.h"
#include "licitacon/cli/LicitaconCommandLine.h"
#include "shell/config/VoldaParam.h"
#include "shell/principal/EntradaSemJanela.h"
#include "shell/relatorios/RelatorioLinhaComando.h"
#include "export/cli/ConsoleMessageDialogs.h"
#include "siapc/cli/SiapcCommandLine.h"

using namespace volda;

namespace {

// The arguments as the system gave them: a folder name that is not UTF-8
// keeps its bytes (fs::nativeName gives them back), where Qt's own list
// would turn them into replacement characters.
QStringList argumentosOriginais(int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << fs::fromNativeName(QByteArray(argv[i]));
    return args;
}

shell::CredenciaisBanco credenciaisDoAmbiente(const QProcessEnvironment& env)
{
    shell::CredenciaisBanco credenciais;
    if (env.contains(QStringLiteral("ISC_USER")))
        credenciais.usuario = env.value(QStringLiteral("ISC_USER"));
    if (env.contains(QStringLiteral("ISC_PASSWORD")))
        credenciais.senha = env.value(QStringLiteral("ISC_PASSWORD"));
    return credenciais;
}

// The windowed program: the main window with its command groups.
int runGui(int argc, char** argv, const siapc::SiapcOptions& options)
{
    // Guards the making of the application object alone: a platform that
    // cannot start (no display) ends the program there, in Portuguese.
    std::optional<platform::InicioJanela> semTela(std::in_place, int(exportrun::ExitStatus::Failure));
    shell::VoldaApplication app(argc, argv);
    semTela.reset();
    QCoreApplication::setApplicationVersion(QStringLiteral(VOLDA_VERSION));
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    shell::OpcoesInicio inicio{
        shell::ConfigContext::forKolvFolder(options.kolvFolder),
        credenciaisDoAmbiente(env),
        {options.login, options.userName, options.accessLevel, options.code}};
    return shell::ExecutaProgramaPrincipal(app, inicio, [](const shell::ServicosPrincipal& s) {
        return app::ComporComandos(s, app::ComporServicos(s.dm, s.config));
    });
}

// The reports `volda --relatorio NOME` writes, one line each, over the
// composed services.
QList<shell::RelatorioHeadless> relatoriosHeadless(const app::Servicos& servicos)
{
    // A report that logs the technical text of database faults, given the
    // composed log.
    const report::DetailsLog detalhes = servicos.detalhesErros;
    const auto comLog = [detalhes](bool (*relatorio)(shell::ContextoRelatorio&, const report::DetailsLog&)) {
        return [detalhes, relatorio](shell::ContextoRelatorio& ctx) { return relatorio(ctx, detalhes); };
    };
    const shell::OpcoesAceitas soMes{true, false, {}, {}};
    const shell::OpcoesAceitas mesExigido{true, false, {}, {}, true};
    const shell::OpcoesAceitas mesEEntidade{true, true, {}, {}};
    const shell::OpcoesAceitas escopoRgf{false, false, {QStringLiteral("executivo"), QStringLiteral("legislativo"),
                                                        QStringLiteral("rpps")}, {}};
    const shell::OpcoesAceitas escopoPessoal{true, true, {QStringLiteral("consolidado"), QStringLiteral("executivo"),
                                                          QStringLiteral("legislativo"), QStringLiteral("unidade")},
                                             QStringLiteral("unidade"), true};
    return {
        {QStringLiteral("rcl"), QStringLiteral("Demonstrativo da Receita Corrente Líquida (RREO anexo 3)"),
         comLog(reports::rcl::relatorioRclHeadless), mesExigido, reports::anexo::janelaTemValores},
        {QStringLiteral("rcl-anexo"), QStringLiteral("RREO anexo 3 em 12 colunas (calcula e grava o mês)"),
         comLog(reports::rcl::relatorioRclAnexoHeadless), mesExigido, reports::anexo::janelaTemValores},
        {QStringLiteral("ensino"), QStringLiteral("Anexo I - Educação (MDE+FUNDEB)"), anexos::relatorioEnsinoHeadless,
         mesEEntidade},
        {QStringLiteral("fundeb"), QStringLiteral("Anexo II - FUNDEB"), anexos::relatorioFundebHeadless, mesEEntidade,
         anexos::fundebTemValores},
        {QStringLiteral("saude"), QStringLiteral("Anexo III - Saúde (ASPS)"), anexos::relatorioSaudeHeadless,
         mesEEntidade},
        {QStringLiteral("vereadores"), QStringLiteral("Anexo V - Remuneração dos vereadores"),
         anexos::relatorioVereadoresHeadless, mesEEntidade},
        {QStringLiteral("anexo4"), QStringLiteral("RREO anexo IV - Operações de crédito e despesas de capital"),
         anexos::relatorioAnexo4Headless, mesEEntidade},
        {QStringLiteral("rgf3"), QStringLiteral("RGF anexo III - Disponibilidade de caixa"),
         anexos::relatorioRgf3Headless, escopoRgf,
         anexos::rgf3TemValores},
        {QStringLiteral("rgf4"), QStringLiteral("RGF anexo IV - Dívida consolidada líquida (quadrimestre de --mes)"),
         anexos::relatorioRgf4Headless, soMes},
        {QStringLiteral("rgf5"), QStringLiteral("RGF anexo V - Garantias e contragarantias"),
         anexos::relatorioRgf5Headless, escopoRgf,
         anexos::rgf5TemValores},
        {QStringLiteral("rgf6"), QStringLiteral("RGF anexo VI - Operações de crédito"),
         anexos::relatorioRgf6Headless, escopoRgf,
         anexos::rgf6TemValores},
        {QStringLiteral("rgf7"), QStringLiteral("RGF anexo VII - Restos a pagar"),
         anexos::relatorioRgf7Headless, escopoRgf,
         anexos::rgf7TemValores},
        {QStringLiteral("pessoal"), QStringLiteral("RGF anexo 1 - Despesa com pessoal"),
         comLog(reports::pessoal::relatorioPessoalHeadless), escopoPessoal, reports::anexo::janelaTemValores},
        {QStringLiteral("pessoal-modulo"),
         QStringLiteral("RGF anexo 1 - relatório do módulo, guardado, limites mês a mês e trajetória"),
         comLog(reports::pessoal::relatorioPessoalModuloHeadless), escopoPessoal,
         reports::anexo::janelaTemValores},
    };
}

// A report written as PDF without a window: the same start-up checks,
// composition and modules as the screens.
int runRelatorio(int argc, char** argv)
{
    // A report needs no display: whatever platform the session names (one
    // that cannot start here would abort the run), it renders offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("VOLDA"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VOLDA_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString erro;
    const auto opcoes = shell::parseOpcoesRelatorio(app.arguments(), &erro);
    if (!opcoes) {
        err << erro << Qt::endl << shell::usoRelatorio(relatoriosHeadless({}));
        return shell::OpcaoErrada;
    }
    if (!shell::relatorioPedido(*opcoes, relatoriosHeadless({}), err))
        return shell::OpcaoErrada;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const shell::ConfigContext config = shell::ConfigContext::forKolvFolder(opcoes->pastaKolv);
    exportrun::ConsoleMessageDialogs dialogs(out);
    // A report has no cancel: a signal lets it end; only a report that
    // failed meanwhile says it was interrupted.
    const shell::CodigosSaidaEntrada codigos{1, 1, 1,
                                             QStringLiteral("Relatório interrompido por um sinal do sistema (%1).")};
    return shell::ExecutaEntradaSemJanela(config, credenciaisDoAmbiente(env), dialogs, err, codigos,
                                          [&](shell::Tdm& dm) {
        const app::Servicos servicos = app::ComporServicos(dm, config);
        return shell::executaRelatorio(*opcoes, relatoriosHeadless(servicos), dm, dialogs, out, err,
                                       servicos.detalhesErros);
    });
}

// A LicitaCon run without a window: the same start-up checks,
// composition and modules as the export screen.
int runLicitacon(int argc, char** argv)
{
    const QStringList args = argumentosOriginais(argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("VOLDA"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VOLDA_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString erro;
    const auto opcoes = licitacon::parseLicitaconOptions(args, &erro);
    if (!opcoes) {
        err << erro << Qt::endl << licitacon::licitaconUsage();
        return int(exportrun::ExitStatus::Failure);
    }
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const shell::ConfigContext config = shell::ConfigContext::forKolvFolder(opcoes->kolvFolder);
    exportrun::ConsoleMessageDialogs dialogs(out);
    shell::CodigosSaidaEntrada codigos{int(exportrun::ExitStatus::Failure), int(exportrun::ExitStatus::Failure),
                                       int(exportrun::ExitStatus::Stopped)};
    // A database another process holds refuses the run, as another run does.
    codigos.bancoEmUso = int(exportrun::ExitStatus::Refused);
    return shell::ExecutaEntradaSemJanela(config, credenciaisDoAmbiente(env), dialogs, err, codigos,
                                          [&](shell::Tdm& dm) {
        dm.Login().LoginUsuario = opcoes->login;
        dm.Login().NomeUsuario = opcoes->userName;
        dm.Login().NivelAcesso = opcoes->accessLevel;
        // Composed for its signal handling; the run takes its own services.
        app::ComporServicos(dm, config);
        QString compartilhado;
        try {
            compartilhado = shell::ArquivoVoldaParamCompartilhado(config);
        } catch (const std::exception&) {
            // Without a data folder the choice is simply not remembered.
        }
        return int(licitacon::runLicitaconFromCommandLine(*opcoes, dm.Conexao(), dialogs, out,
                                                          app::PastaLogErros(config),
                                                          compartilhado));
    });
}

} // namespace

int main(int argc, char** argv)
{
    // Before any application object: Qt's runtime folder, so that its
    // English warning about a missing one never reaches the user.
    platform::PreparaPastaExecucao();
    // Held back until the composition installs the program's handlers: a
    // signal during start-up then ends the entry as interrupted.
    platform::BloqueiaSinaisTermino();
    const QStringList args = argumentosOriginais(argc, argv);
    {
        if (shell::pedeRelatorio(args))
            return runRelatorio(argc, argv);
        if (licitacon::pedeLicitacon(args))
            return runLicitacon(argc, argv);
    }
    {
        // Without a headless request (--siapc, --version) the windowed
        // program starts; the login options are handed over to it.
        QString ignored;
        const auto options = siapc::parseSiapcOptions(args, &ignored);
        if (options && !options->siapc && !options->version)
            return runGui(argc, argv, *options);
    }

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("VOLDA"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VOLDA_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QString error;
    const auto options = siapc::parseSiapcOptions(args, &error);
    if (!options) {
        err << error << Qt::endl << siapc::siapcUsage();
        return int(exportrun::ExitStatus::Failure);
    }
    if (options->version) {
        out << "VOLDA " << VOLDA_VERSION << Qt::endl;
        return 0;
    }

    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const shell::ConfigContext config = shell::ConfigContext::forKolvFolder(options->kolvFolder);
    const shell::CredenciaisBanco credenciais = credenciaisDoAmbiente(env);

    exportrun::ConsoleMessageDialogs dialogs(out);
    const shell::CodigosSaidaEntrada codigos{int(exportrun::ExitStatus::Refused),
                                             int(exportrun::ExitStatus::Failure),
                                             int(exportrun::ExitStatus::Stopped)};
    return shell::ExecutaEntradaSemJanela(config, credenciais, dialogs, err, codigos, [&](shell::Tdm& dm) {
        dm.Login().LoginUsuario = options->login;
        dm.Login().NomeUsuario = options->userName;
        dm.Login().NivelAcesso = options->accessLevel;
        dm.KOLV_Usuario_Lido = options->userName;
        dm.KOLV_Codigo = options->code;
        const app::Servicos servicos = app::ComporServicos(dm, config);
        return int(siapc::runSiapcFromCommandLine(*options, dm.Conexao(), dialogs, out,
                                                  app::PastaLogErros(config),
                                                  servicos.anoAnterior.get()));
    });
}
