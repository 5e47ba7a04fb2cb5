#include "shell/forms/ProgramaPrincipal.h"

#include <memory>
#include <optional>

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTextStream>

#include "platform/process/SinaisTermino.h"
#include "platform/ui/forms/QtMessageDialogs.h"
#include "shell/basedados/ProgramTermination.h"
#include "shell/basedados/Tdm.h"
#include "shell/config/KolvIni.h"
#include "shell/erros/ExceptionHandler.h"
#include "shell/forms/VoldaApplication.h"
#include "shell/funcoes/FuncoesSistema.h"
#include "shell/principal/AcessoParametros.h"
#include "shell/principal/VerificacoesInicio.h"
#include "telemetry/GoogleAnalyticsProvider.h"
#include "telemetry/TGoogleAnalytics.h"
#include "telemetry/TelemetryDeployment.h"

namespace volda::shell {

namespace {
// The exit code of a program ended by a termination signal, as for a
// cancelled headless run.
constexpr int kSaidaInterrompida = 4;
} // namespace

int ExecutaProgramaPrincipal(VoldaApplication& app, const OpcoesInicio& opcoes,
                             const MontaComandos& montaComandos)
{
    // No display name: the window system would add " — VOLDA" to every
    // caption.
    QCoreApplication::setApplicationName(QStringLiteral("VOLDA"));

    ui::QtMessageDialogs dialogs;
    std::optional<Tdm> dm;
    ExceptionHandler handler(dialogs, [&dm] {
        if (dm)
            dm->ReconectaConexao();
    });
    app.InstalaTratamentoExcecao([&handler](std::exception_ptr e) { return handler.AppException(e); });
    struct Desinstala {
        VoldaApplication& app;
        ~Desinstala() { app.InstalaTratamentoExcecao({}); }
    } desinstala{app};

    auto relataErro = [&handler](std::exception_ptr e) {
        if (handler.AppException(e))
            QCoreApplication::exit(1);
    };

    // The other start-up modules of the suite's design hold no state of
    // their own here: images are the forms' resources, the encoders are free
    // functions and the SIAPC module makes its state per run.
    try {
        dm.emplace(opcoes.config, dialogs, opcoes.credenciais);
        if (!PassaVerificacoesInicio(*dm, dialogs))
            return 0;
    } catch (const ProgramTermination&) {
        return 1;
    } catch (...) {
        handler.AppException(std::current_exception());
        return 1;
    }

    // The client is made at the first page view, when the entity is known.
    telemetry::GoogleAnalyticsProvider telemetria(VersaoExe(), opcoes.login.login, [&opcoes, &dm] {
        telemetry::TGoogleAnalytics::Configuracao c;
        c.googlePropertyId = QString::fromLatin1(telemetry::kGooglePropertyId);
        c.codigoGtm = QString::fromLatin1(telemetry::kCodigoGtm);
        c.arquivoKolv = ArquivoKolvConfiguracao(opcoes.config);
        c.loginAdministrador = QString::fromLatin1(kUsuarioAdministrador);
        TCadCli& cadcli = dm->Cadcli();
        c.cidade = cadcli.CIDADE();
        c.estado = cadcli.Estado();
        try {
            if (c.cidade.isEmpty())
                c.cidade = cadcli.GetCampo(QStringLiteral("CID")).trimmed();
            if (c.estado.isEmpty())
                c.estado = cadcli.GetCampo(QStringLiteral("EST")).trimmed();
        } catch (const std::exception&) {
            // Unknown city or state: the keys are left for a later start.
        }
        return std::make_unique<telemetry::TGoogleAnalytics>(std::move(c));
    });
    const ServicosPrincipal servicos{opcoes.config, *dm, dialogs, telemetria, relataErro};
    // The caption dates the program that runs, wherever the suite's
    // configuration folder is.
    TFrmPrincipalRS::Ambiente ambiente{*dm, dialogs, &telemetria, relataErro, {},
                                       QCoreApplication::applicationFilePath(), {}};
    auto principal = std::make_unique<TFrmPrincipalRS>(std::move(ambiente), opcoes.login,
                                                       montaComandos ? montaComandos(servicos)
                                                                     : ComandosPrincipal{});
    // Without a window manager (or one that ignores the request) the
    // maximised state alone leaves the frame at its default size.
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        principal->setGeometry(tela->availableGeometry());
    principal->showMaximized();

    // A termination signal (noted by the handler the composition installed)
    // ends the program as closing the window does; every event loop ends, so
    // an open dialog closes and a run going on stops at its cancel check.
    std::unique_ptr<QSocketNotifier> sinais;
    if (platform::DescritorSinaisTermino() >= 0) {
        sinais = std::make_unique<QSocketNotifier>(platform::DescritorSinaisTermino(), QSocketNotifier::Read);
        QObject::connect(sinais.get(), &QSocketNotifier::activated, sinais.get(), [] {
            platform::ConsomeAvisoSinal();
            QCoreApplication::exit(kSaidaInterrompida);
        });
    }
    int rc = QCoreApplication::exec();
    sinais.reset();
    principal.reset();
    if (const int sinal = platform::SinalTerminoRecebido()) {
        QTextStream(stderr) << QStringLiteral("Programa encerrado por um sinal do sistema (%1).")
                                   .arg(platform::NomeSinal(sinal))
                            << Qt::endl;
        rc = kSaidaInterrompida;
    }
    return rc;
}

} // namespace volda::shell
