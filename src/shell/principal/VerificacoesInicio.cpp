/*
 * Runs the schema check with its message switched on and closes the connection when the check
 * refuses.
 */
#include "shell/principal/VerificacoesInicio.h"

#include "shell/basedados/Tdm.h"
#include "shell/principal/VerificaVersaoBase.h"

namespace volda::shell {

bool PassaVerificacoesInicio(Tdm& dm, ui::MessageDialogs& dialogs)
{
    if (VerificaVersaoBase(dm.Conexao(), dialogs, true))
        return true;
    dm.FechaConexao();
    return false;
}

} // namespace volda::shell
