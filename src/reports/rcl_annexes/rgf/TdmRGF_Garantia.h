#pragma once

#include <memory>

#include "platform/report/Report.h"
#include "reports/rcl_annexes/rgf/EscopoRgf.h"

namespace volda::report {
class ReportViewer;
}

namespace volda::anexos {

class TabelaConsulta;

// RGF annex V: guarantees and counter-guarantees granted by the power's
// entities, internal and external, each group with its own total.
struct DadosGarantia {
    QString rotulo;
    // GRUPO, NOMEGRUPO, NOMEGRUPO1, BALCO, TITCO, VALOR
    std::shared_ptr<TabelaConsulta> garantias, contragarantias;
    Decimal garantiasInternas, garantiasExternas;
    Decimal contragarantiasInternas, contragarantiasExternas;
};

class TdmRGF_Garantia : public ModuloRgf {
public:
    explicit TdmRGF_Garantia(AmbienteRelatorio ambiente) : ModuloRgf(std::move(ambiente)) {}

    DadosGarantia Calcula(int escopo);
    // Some figure of the scope has a value.
    bool TemValores(int escopo);
    report::Report Relatorio(int escopo);
    void imprimir(int escopo, report::ReportViewer& viewer);
};

// Sum of VALOR over the rows of a group.
Decimal SomaDoGrupo(const TabelaConsulta& tabela, const QString& coluna, int grupo);

} // namespace volda::anexos
