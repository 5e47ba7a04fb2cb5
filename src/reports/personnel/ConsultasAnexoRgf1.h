#pragma once

#include "reports/personnel/TDmMontaAnexoRgf1.h"

namespace volda::reports::pessoal {

// The per-row query of a national layout of `ano` (2019..2024).
ConsultaRgf1 consultaLinha(const EstadoAnexoRgf1& estado, int ano, int codigoLinha, bool filtroAnoAtual,
                           const QString& filtroAno, const QString& mesReferencia);

// The commitment-by-commitment listing of one month.
ConsultaRgf1 consultaDetalhe(int anoExercicio, const QString& mes);

} // namespace volda::reports::pessoal
