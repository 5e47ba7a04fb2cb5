#pragma once

#include "shell/forms/ProgramaPrincipal.h"
#include "shell/parametros/DadosParametros.h"

namespace volda::shell {

// Fills the group bar's "Parâmetros" and "Arq. Suplementares" with their
// dialogs on the current exercise's connection. `ajuda` is the help of the
// previous-year source choice, supplied by the previous-year subsystem.
void PreencheComandosCadastros(ComandosPrincipal& comandos, const ServicosPrincipal& servicos,
                               AjudaImportaArqAuxiliar ajuda);

} // namespace volda::shell
