#pragma once

#include "reports/rcl_annexes/forms/DialogosRgf.h"
#include "reports/rcl_annexes/forms/TFrmAnexosLC101.h"
#include "shell/forms/ProgramaPrincipal.h"

namespace volda::anexos {

// The LC 101 menu's dialogs of RREO annex IV and RGF annexes III to VII
// over the program's services.
// RGF annex III (cash) by power, printing only a power with figures.
TFrmRGFEscopo* NovoDialogoCaixaRgf(const DependenciasRelatorio& d, QWidget* parent = nullptr);

void PreencheDialogosRgf(reports::rcl::DialogosLC101& dialogos, const shell::ServicosPrincipal& s);

} // namespace volda::anexos
