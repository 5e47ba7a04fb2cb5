#pragma once

#include <memory>

#include "shell/forms/TFrmPrincipalRS.h"

namespace volda::shell {
class Tdm;
struct ConfigContext;
struct ServicosPrincipal;
} // namespace volda::shell
namespace volda::siapc {
class PreviousYearServices;
}

namespace volda::app {

// The services of the program, composed once per data module by
// ComporServicos: the window and every headless entry take them from here,
// so both run the same modules with the same dependencies.
struct Servicos {
    // Previous-year data: imports, counts and the previous-period writers,
    // with last exercise's database for the movement file.
    std::shared_ptr<siapc::PreviousYearServices> anoAnterior;
};

Servicos ComporServicos(shell::Tdm& dm, const shell::ConfigContext& config);

// The main window's commands over the composed services.
shell::ComandosPrincipal ComporComandos(const shell::ServicosPrincipal& s, const Servicos& servicos);

} // namespace volda::app
