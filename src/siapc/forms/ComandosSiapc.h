#pragma once

#include "shell/forms/ProgramaPrincipal.h"

namespace volda::siapc {

// The group bar's "Gerar Arquivos" of SIAPC: makes the generation screen
// with the program-wide services. The error log goes to the program's
// folder, or to the per-user data folder when that cannot be written.
shell::ComandosPrincipal::FabricaTela FabricaGeracaoSiapc(const shell::ServicosPrincipal& servicos);

} // namespace volda::siapc
