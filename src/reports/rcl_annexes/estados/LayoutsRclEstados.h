#pragma once

#include <optional>

#include <QString>

#include "reports/annex/LinhasAnexo.h"
#include "reports/rcl_annexes/TDmMontaAnexo3.h"

// The current net revenue layouts of the state audit courts (SP, RO, GO,
// PI, RS), chosen when the layout flag is not "S". Their rows, sums and
// row conditions (in the annex notation) are the states' data files
// (reports/annex/layouts); here the queries are generated from them, some
// rows taking their conditions from the national filter sets and a few
// from the run (RO's switches, the stored link lists, RS's FUNDEB).
namespace volda::reports::rcl::estados {

// True when the state has a layout for the exercise (layout years 2019 to
// 2024, anexo::anoDoLayout).
bool temLayout(const ContextoMontagem& ctx);
// True when the layout also has queries: RO, PI and RS have rows but no
// query from 2022 on.
bool temConsultas(const ContextoMontagem& ctx);
// The message that refuses a layout without queries (empty when it has).
QString motivoSemConsultas(const ContextoMontagem& ctx);
void linhas(const ContextoMontagem& ctx, LinhasAnexo& linhas);
void somas(const ContextoMontagem& ctx, LinhasAnexo& linhas);
// The query of one row; nothing without a layout or query table.
std::optional<ConsultaLinha> consulta(const ContextoMontagem& ctx, int codigo, bool atual, const QString& filtroAno);
// Code of the row stored with the opposite sign (the FUNDEB deduction).
int indiceRestos(const ContextoMontagem& ctx);
// The name of the query table that serves the run ("RO-20"), empty when
// none; for messages and tests.
QString nomeConsultas(const ContextoMontagem& ctx);

// A link list (";"-separated prefixes of VINGRUPO||VINCODIGO) as a
// condition on the revenue or expense account Y; empty for an empty list.
QString filtroVinculos(const QString& contas);

} // namespace volda::reports::rcl::estados
