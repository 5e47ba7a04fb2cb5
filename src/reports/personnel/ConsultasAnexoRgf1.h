#pragma once

#include <utility>
#include <vector>

#include "reports/personnel/CategoriasPessoal.h"
#include "reports/personnel/TDmMontaAnexoRgf1.h"

namespace volda::reports::pessoal {

// Text rewrites of a condition, applied in order, each to every occurrence.
using Trocas = std::vector<std::pair<const char*, const char*>>;

// How the unpaid-commitments part of a layout's liquidation query reads.
struct FormaLiquidacao {
    bool extraFixoS = false;        // extra-budgetary allocations only, whatever the run
    bool excluiAnoAnterior = false; // liquidations of last year's commitments not subtracted
    Trocas subselect;               // condition in the sub-select (commitment Z, allocation Y)
    Trocas restos;                  // condition in the unpaid part (commitment A, allocation C)
};

// The form of the national layout of `ano`.
FormaLiquidacao formaNacional(int ano);

// The entity condition of a row: `base` emptied or restored as the row's
// conditions ask.
QString empresaDaLinha(const QString& base, const FiltroLinha& f, const EstadoAnexoRgf1& e);

// Monthly liquidations of the commitments meeting `f`, then the "RE" row
// of the unpaid commitments of the year of the run's restos.
ConsultaRgf1 consultaLiquidacao(const EstadoAnexoRgf1& e, const FiltroLinha& f, const QString& filtroEmpresa,
                                const FormaLiquidacao& forma, const QString& filtroAno, const QString& mesReferencia);

// Personnel expense not executed through the budget: credit less debit of
// the control accounts 86331 of the chosen entities, month by month.
// `somenteLancamentosPessoal` keeps the entry kinds 4 to 32.
ConsultaRgf1 consultaNaoExecutada(const EstadoAnexoRgf1& e, bool somenteLancamentosPessoal, const QString& filtroAno,
                                  const QString& mesReferencia, const QString& filtroEmpresa);

// The per-row query of the national layout of year `ano` (2019..2024, the
// layout year, not the exercise).
ConsultaRgf1 consultaLinha(const EstadoAnexoRgf1& estado, int ano, int codigoLinha, bool filtroAnoAtual,
                           const QString& filtroAno, const QString& mesReferencia);

// The commitment-by-commitment listing of one month.
ConsultaRgf1 consultaDetalhe(int anoExercicio, const QString& mes);

} // namespace volda::reports::pessoal
