#pragma once

#include <QString>

#include "shell/config/ConfigContext.h"

// The system's own settings file "VOLDAPARAM.ini", kept in two places. Both
// are found without regard to the case of the name; when none exists the
// path names where it will be created. Read and write them with
// ini::IniFile.
namespace volda::shell {

// Per user (screen choices: CAMINHO_ANT, GERAPADPOR, CAMINHOLC, ...):
// directly in the application-data folder (see PastaDadosUsuario). Empty
// when there is no such folder.
QString ArquivoVoldaParamUsuario(const ConfigContext& ctx);
// Shared by every user of the exercise (CAMINHOLC, PNLERRO, ANEXO_5): in the
// data folder of path code "D". May throw as CaminhoPorCodigo does.
QString ArquivoVoldaParamCompartilhado(const ConfigContext& ctx);

} // namespace volda::shell
