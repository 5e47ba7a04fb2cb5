#pragma once

#include <memory>
#include <vector>

#include "platform/report/Report.h"
#include "reports/rcl_annexes/anexos/ModuloRelatorio.h"
#include "reports/rcl_annexes/anexos/ParametrosAnexo5.h"

namespace volda::report {
class ReportViewer;
class TableRowSource;
}

namespace volda::anexos {

class TabelaConsulta;

// One month of the councillors'-pay table.
struct LinhaAnexo5 {
    QString mes;
    Decimal depEstadual;   // A
    Decimal maxVereador;   // B = A × the band's factor
    Decimal fixVereador;   // C
    Decimal excesso;       // C − B, never below 0
};

// Annex V: the monthly pay limit by population and the councillors' total
// pay against 5 % of the municipality's revenue.
struct DadosAnexo5 {
    FaixaPopulacional faixa;
    std::vector<LinhaAnexo5> meses;
    std::shared_ptr<report::TableRowSource> tabelaMeses;
    std::shared_ptr<TabelaConsulta> rec, desp, restos;
    Decimal totalRec;          // SUBTOTAL of the municipal revenue
    Decimal perdaFUNDEB;       // 0, or − a negative FUNDEB balance
    Decimal receitaTotal;      // TOTAL I
    Decimal totalDespesa;      // TOTAL II
    Decimal totalRestos;       // TOTAL III
    Decimal totalRemuneracao;  // II + III
    Decimal limite;            // 5 % of TOTAL I
    Decimal percentual;        // pay ÷ TOTAL I × 100
};

// The monthly table: A, A × factor (four decimals), C and the excess.
std::vector<LinhaAnexo5> MesesAnexo5(const ParametrosAnexo5& p, const FaixaPopulacional& faixa);

// The data module of the "Outros Anexos" screen.
class TdmRelOutros : public ModuloRelatorio {
public:
    explicit TdmRelOutros(AmbienteRelatorio ambiente) : ModuloRelatorio(std::move(ambiente)) {}

    Decimal totalRec, perdaFUNDEB, totalDespesa, totalRestos;

    DadosAnexo5 CalculaAnexo5(const ParametrosAnexo5& p, int habitantes);
    report::Report RelatorioAnexo5(const ParametrosAnexo5& p, int habitantes);
    void imprimeAnexo5(const ParametrosAnexo5& p, int habitantes, report::ReportViewer& viewer);
};

} // namespace volda::anexos
