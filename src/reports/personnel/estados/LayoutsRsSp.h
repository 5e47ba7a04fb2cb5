#pragma once

#include <QString>

#include "reports/personnel/TDmMontaAnexoRgf1.h"

namespace volda::reports::pessoal::estados {

// RS court layout of the annex (layout years 2019..2024): the whole personnel
// expense less thirty natures, the income tax withheld on pay, the unpaid
// commitments and the consortium's control accounts.
void linhasRs(const EstadoAnexoRgf1& e, LinhasAnexo& linhas);
ConsultaRgf1 consultaRs(const EstadoAnexoRgf1& e, int codigoLinha, bool filtroAnoAtual, const QString& filtroAno,
                        const QString& mesReferencia);
void somasRs(const EstadoAnexoRgf1& e, LinhasAnexo& linhas);

// SP court layouts of the layout years 2019..2024 (2020: flag "N" and any
// other flag give two layouts).
void linhasSp(const EstadoAnexoRgf1& e, LinhasAnexo& linhas);
ConsultaRgf1 consultaSp(const EstadoAnexoRgf1& e, int codigoLinha, bool filtroAnoAtual, const QString& filtroAno,
                        const QString& mesReferencia);
void somasSp(const EstadoAnexoRgf1& e, LinhasAnexo& linhas);

// The first fault of the state's row condition records, empty when sound.
QString verificaCondicoesRs();
QString verificaCondicoesSp();

} // namespace volda::reports::pessoal::estados
