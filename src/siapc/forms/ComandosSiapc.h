#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QString>

#include "shell/forms/ProgramaPrincipal.h"
#include "siapc/forms/AcoesBVMOVANT.h"
#include "siapc/run/PreviousYearServices.h"

namespace volda::siapc {

// The group bar's "Gerar Arquivos" of SIAPC: makes the generation screen
// with the program-wide services. The error log goes to the program's
// folder, or to the per-user data folder when that cannot be written.
// `anoAnterior`: the previous-year services the screens use (null: the
// counts of the imported tables only). `bvmovant`: the answers of the
// "Arquivo BVMOVANT.TXT" button (none: the button stays disabled).
shell::ComandosPrincipal::FabricaTela FabricaGeracaoSiapc(
    const shell::ServicosPrincipal& servicos, std::shared_ptr<PreviousYearServices> anoAnterior = nullptr,
    AcoesBVMOVANT bvmovant = {});

} // namespace volda::siapc
