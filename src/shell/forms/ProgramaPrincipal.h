#pragma once

#include <exception>
#include <functional>

#include "shell/basedados/ParametrosConexao.h"
#include "shell/config/ConfigContext.h"
#include "shell/forms/TFrmPrincipalRS.h"

namespace volda::telemetry {
class GoogleAnalyticsProvider;
}

namespace volda::shell {

class Tdm;
class VoldaApplication;

// What the program starts with: where it runs, the database login and what
// the suite's main module handed over.
struct OpcoesInicio {
    ConfigContext config;
    CredenciaisBanco credenciais;
    LoginRepassado login;
};

// The program-wide services the screens of the group bar are made with.
struct ServicosPrincipal {
    const ConfigContext& config;
    Tdm& dm;
    ui::MessageDialogs& dialogs;
    telemetry::GoogleAnalyticsProvider& telemetria;
    std::function<void(std::exception_ptr)> relataErro;
};

using MontaComandos = std::function<ComandosPrincipal(const ServicosPrincipal&)>;

// The main program block: installs the exception handler, creates the
// shared data module (its connection prepared from Kolv.ini), checks the
// schema level and, when it passes, shows the main window and runs the
// event loop. Returns the process's exit code: 0 also when the schema is
// too old (the user was told), non-zero when the database is missing, 4
// when a termination signal (SIGTERM, SIGINT, SIGHUP) ended it.
int ExecutaProgramaPrincipal(VoldaApplication& app, const OpcoesInicio& opcoes,
                             const MontaComandos& montaComandos);

} // namespace volda::shell
