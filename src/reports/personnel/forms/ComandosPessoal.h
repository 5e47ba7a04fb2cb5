#pragma once

#include <functional>

#include "shell/forms/ProgramaPrincipal.h"

class QDialog;
class QWidget;

namespace volda::reports::pessoal {

// The personnel expenditure dialog (RGF annex 1) over the program's services.
std::function<QDialog*(QWidget*)> FabricaRgf01Ente(const shell::ServicosPrincipal& s);

} // namespace volda::reports::pessoal
