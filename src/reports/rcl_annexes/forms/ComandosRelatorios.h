#pragma once

#include "reports/rcl_annexes/forms/FrameRelatorio.h"
#include "shell/forms/ProgramaPrincipal.h"

namespace volda::anexos {

// Fills the "Saúde", "Ensino" and "Outros" commands of RELATÓRIOS with
// their screens over the program's services.
// The report screens' services over the program's: the entity search and
// the preview.
DependenciasRelatorio DependenciasDosRelatorios(const shell::ServicosPrincipal& s);

void PreencheComandosRelatorios(shell::ComandosPrincipal& comandos, const shell::ServicosPrincipal& s);

} // namespace volda::anexos
