#pragma once

#include "shell/config/ConfigContext.h"
#include "siapc/forms/AcoesBVMOVANT.h"

namespace volda::siapc_previous {

// The generation screen's "Arquivo BVMOVANT.TXT" answers: "&Exportar
// Arquivo" writes this exercise's movement file, "&Criar Arquivo" shows the
// movement-balance builder modally, its file dialog starting in the suite's
// data folder of `config`.
siapc::AcoesBVMOVANT AcoesArquivoBVMOVANT(const shell::ConfigContext& config);

} // namespace volda::siapc_previous
