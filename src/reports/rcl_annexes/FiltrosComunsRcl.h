#pragma once

#include <QString>

#include "reports/rcl_annexes/TDmMontaAnexo3.h"

// The national filter sets and query of the current net revenue, for the
// state layouts that take some of their rows from them.
namespace volda::reports::rcl::comum {

// Filter texts of one row as the query reads them (SQL fragments, each
// starting with " AND " when not empty).
struct FiltrosLinha {
    QString receita, receita2, previsao, deducao, juncao;
};

// Entry `indice` of the national set of year `ano` (2020..2024), in the
// variant for the current (`atual`) or the previous exercise.
FiltrosLinha filtrosComuns(const ContextoMontagem& ctx, int ano, int indice, bool atual);
// Receipts plus their deduction receipts per month and the updated
// forecast (MES empty); `comR2F` appends receita2 and previsao.
QString consultaComPrevisao(const FiltrosLinha& f, const QString& filtroAno, bool comR2F);
// Deduction accounts (9..., except 999, 95 and 97), put before the
// condition of the deducted revenue X.
const QString& prefixoDeducao();
// The join that gives T.TIPO (entity kind) of the revenue account Y.
const QString& juncaoPrevidencia();
// The text with every "Y." written "X.".
QString paraAliasX(const QString& texto);

} // namespace volda::reports::rcl::comum
