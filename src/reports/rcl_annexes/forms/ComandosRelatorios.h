#pragma once

#include "shell/forms/ProgramaPrincipal.h"

namespace volda::anexos {

// Fills the "Saúde", "Ensino" and "Outros" commands of RELATÓRIOS with
// their screens over the program's services.
void PreencheComandosRelatorios(shell::ComandosPrincipal& comandos, const shell::ServicosPrincipal& s);

} // namespace volda::anexos
