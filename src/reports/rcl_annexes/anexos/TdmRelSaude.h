#pragma once

#include <memory>

#include "platform/report/Report.h"
#include "reports/rcl_annexes/anexos/ModuloRelatorio.h"

namespace volda::report {
class ReportViewer;
}

namespace volda::anexos {

class TabelaConsulta;

// Annex III: the health base (15 %), the spending, the consortium, the
// non-computable part and the applied share of the base.
struct DadosAnexo3 {
    std::shared_ptr<TabelaConsulta> rec, desp, cons, dedu;
    Decimal subtotalReceita;  // SUBTOTAL
    Decimal base15;           // TOTAL I
    Decimal totalDesp;        // SUBTOTAL I
    Decimal totalCons;        // SUBTOTAL II
    Decimal totalDedu;        // SUBTOTAL III
    Decimal valorAplicado;    // I + II − III
    Decimal percentual;       // applied ÷ revenue subtotal × 100
};

// The data module of the health screen.
class TdmRelSaude : public ModuloRelatorio {
public:
    explicit TdmRelSaude(AmbienteRelatorio ambiente) : ModuloRelatorio(std::move(ambiente)) {}

    Decimal totalRecAnexo3, TotalDesp, TotalCons, TotalDedu;

    DadosAnexo3 CalculaAnexo3();
    report::Report RelatorioAnexo3();
    void imprimeAnexo3(report::ReportViewer& viewer);
};

} // namespace volda::anexos
