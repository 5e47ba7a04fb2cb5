#pragma once

#include <utility>
#include <vector>

#include "reports/personnel/TDmMontaAnexoRgf1.h"

namespace volda::reports::pessoal {

// Expense rows and the month row ("DESPESA"), then the revenue, DTP and
// limit rows ("RCL").
struct LayoutRgf1 {
    anexo::Layout despesa;
    anexo::Layout rcl;
};

// The national layout that serves exercise `ano` (anexo::anoDoLayout);
// empty before 2019.
LayoutRgf1 layoutNacional(int ano);

// What each appended row of the run carries, for the report kind given.
anexo::ContextoLinhas contextoLinhas(const EstadoAnexoRgf1& estado, const QString& tipoRelatorio);

// Appends the layout's rows for the run: "DESPESA" rows, then "RCL" rows.
void adicionaLayout(const EstadoAnexoRgf1& estado, const LayoutRgf1& layout, LinhasAnexo& linhas);

using anexo::aplicaSomas;
using anexo::Somas;
Somas somasNacionais(int ano);

} // namespace volda::reports::pessoal
