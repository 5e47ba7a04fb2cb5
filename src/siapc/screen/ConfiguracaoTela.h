#pragma once

#include <QString>

#include "shell/config/ConfigContext.h"

namespace volda::siapc {

// The generation screen's choices kept per user in "VOLDAPARAM.ini",
// section VOLDA.
struct ConfiguracaoTela {
    QString caminhoAnt;   // CAMINHO_ANT: folder of last December's files
    QString geraPadPor;   // GERAPADPOR: "ENTIDADE" or "GRUPO DE ENTIDADE"
};

// Reads the choices (empty texts when the file or keys are missing).
ConfiguracaoTela LeConfiguracaoTela(const shell::ConfigContext& ctx);
// Writes both keys; false when the file cannot be written.
bool GravaConfiguracaoTela(const shell::ConfigContext& ctx, const ConfiguracaoTela& cfg);

} // namespace volda::siapc
