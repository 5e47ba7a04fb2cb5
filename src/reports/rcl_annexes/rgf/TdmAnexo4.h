#pragma once

#include <memory>

#include "platform/report/Report.h"
#include "reports/rcl_annexes/anexos/ModuloRelatorio.h"

namespace volda::report {
class ReportViewer;
class TableRowSource;
}

namespace volda::anexos {

class TabelaConsulta;

// RREO annex 4: the capital expenditure liquidated in the period against
// the credit-operation revenue collected in it.
struct DadosAnexo4 {
    // GRUPO, TIPO, CATEC, NOME, VALORLIQ: one line with the capital
    // expenditure, then the deductions of each catalogue sub-item.
    std::shared_ptr<report::TableRowSource> despesas;
    std::shared_ptr<TabelaConsulta> receitas;   // the "OC" revenue base
    Decimal despesaCapital;   // liquidated capital expenditure
    Decimal deducoes;         // the (negative) deductions
    Decimal totalI;           // capital expenditure plus deductions
    Decimal totalII;          // credit-operation revenue
    Decimal excesso;          // II − I, never below 0
};

class TdmAnexo4 : public ModuloRelatorio {
public:
    explicit TdmAnexo4(AmbienteRelatorio ambiente) : ModuloRelatorio(std::move(ambiente)) {}

    Decimal totalDespCapital;   // TOTAL I as last printed

    DadosAnexo4 CalculaAnexo4();
    report::Report RelatorioAnexo4();
    void imprimeAnexo4(report::ReportViewer& viewer);
};

} // namespace volda::anexos
