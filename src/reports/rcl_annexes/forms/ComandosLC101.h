#pragma once

#include "reports/rcl_annexes/forms/TFrmAnexosLC101.h"
#include "shell/forms/ProgramaPrincipal.h"

namespace volda::reports::rcl {

// The current net revenue statement dialog over the program's services.
std::function<QDialog*(QWidget*)> FabricaRclAnexo3(const shell::ServicosPrincipal& s);

// The main window's "LC 101": the annex menu with the dialogs given.
shell::ComandosPrincipal::FabricaTela FabricaLC101(DialogosLC101 dialogos);

} // namespace volda::reports::rcl
