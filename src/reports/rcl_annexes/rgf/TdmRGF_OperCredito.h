#pragma once

#include <memory>

#include "platform/report/Report.h"
#include "reports/rcl_annexes/rgf/EscopoRgf.h"

namespace volda::report {
class ReportViewer;
}

namespace volda::anexos {

class TabelaConsulta;

// RGF annex VI: the credit operations of the power's entities in the
// exercise, against the limit, with totals I to VII.
struct DadosOperCredito {
    QString rotulo;
    // GRUPO (1 internal, 2 external), TIPO, NOMEGRUPO, CODRE, NOMRE, NOMEGRUPO1, TOTALREC
    std::shared_ptr<TabelaConsulta> operCred;
    std::shared_ptr<TabelaConsulta> patri;            // BALCO, TITCO, VALOR
    std::shared_ptr<TabelaConsulta> patriOutros;      // BALCO, TITCO, VALOR
    std::shared_ptr<TabelaConsulta> operCredOutros;   // GRUPO, TIPO, CODRE, NOMRE, TOTALREC
    Decimal totalInternas, totalExternas;
    Decimal totalOperCred;        // I: both groups
    Decimal totalContasPatrim;    // II
    Decimal varTotalOperCred;     // III = I + II
    Decimal totalARO;             // IV
    Decimal totalPatriOutros;     // V
    Decimal totalOperCredOutros;  // VI
    Decimal varTotalOutros;       // VII = V + VI
};

class TdmRGF_OperCredito : public ModuloRgf {
public:
    explicit TdmRGF_OperCredito(AmbienteRelatorio ambiente) : ModuloRgf(std::move(ambiente)) {}

    DadosOperCredito Calcula(int escopo);
    // Some figure of the scope has a value.
    bool TemValores(int escopo);
    report::Report Relatorio(int escopo);
    void imprimir(int escopo, report::ReportViewer& viewer);
};

} // namespace volda::anexos
