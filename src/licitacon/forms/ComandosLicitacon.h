#pragma once

#include "shell/forms/ProgramaPrincipal.h"

namespace volda::licitacon {

// The group bar's "Gerar Arquivos" of LICITACON: makes the export screen
// with the program-wide services. The error log goes to the program's
// folder, or to the per-user data folder when that cannot be written.
shell::ComandosPrincipal::FabricaTela FabricaGeracaoLicitacon(const shell::ServicosPrincipal& servicos);

} // namespace volda::licitacon
