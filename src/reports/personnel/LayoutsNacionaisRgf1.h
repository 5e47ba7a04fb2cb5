#pragma once

#include <utility>
#include <vector>

#include "reports/personnel/TDmMontaAnexoRgf1.h"

namespace volda::reports::pessoal {

// Expense rows and the month row ("DESPESA"), then the revenue, DTP and
// limit rows ("RCL").
struct LayoutRgf1 {
    rcl::Layout despesa;
    rcl::Layout rcl;
};

// The national layout of `ano` (2019..2024); empty for other years.
LayoutRgf1 layoutNacional(int ano);

// What each appended row of the run carries, for the report kind given.
rcl::ContextoLinhas contextoLinhas(const EstadoAnexoRgf1& estado, const QString& tipoRelatorio);

// Appends the layout's rows for the run: "DESPESA" rows, then "RCL" rows.
void adicionaLayout(const EstadoAnexoRgf1& estado, const LayoutRgf1& layout, LinhasAnexo& linhas);

// Sum formulas in evaluation order: target row and formula ("1+11-").
using Somas = std::vector<std::pair<int, const char*>>;
Somas somasNacionais(int ano);
void aplicaSomas(LinhasAnexo& linhas, const Somas& somas);

} // namespace volda::reports::pessoal
