#pragma once

#include "shell/forms/ProgramaPrincipal.h"

namespace volda::shell {

// Fills the group bar's relation commands ("Orgãos", "Unid. Orçam. p/
// Receitas", "Unid. Orçam. p/ Entidades", " Unid. Medida") and "Sequência
// Contábil" with the dialogs on the current exercise's connection. Refused
// rows are translated by the shared data module; errors of an open dialog
// go to the application-wide handler.
void PreencheComandosRelacoes(ComandosPrincipal& comandos, const ServicosPrincipal& servicos);

} // namespace volda::shell
