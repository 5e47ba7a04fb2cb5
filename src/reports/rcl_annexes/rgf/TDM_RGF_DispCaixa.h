#pragma once

#include <memory>

#include "platform/report/Report.h"
#include "reports/rcl_annexes/rgf/EscopoRgf.h"

namespace volda::report {
class ReportViewer;
}

namespace volda::anexos {

class TabelaConsulta;

// RGF annex III: the cash and financial-investment balance of the power's
// bank accounts by resource source and court account, from every movement
// of the cash book up to now.
struct DadosDispCaixa {
    QString rotulo;                          // lblEntidade
    std::shared_ptr<TabelaConsulta> disp;    // FONCODIGO, BALCO_TCE, TITCO, TOTAL
    Decimal total;
};

// The cash of a scope by source and court account (FONCODIGO, BALCO_TCE,
// TITCO, TOTAL) or, `porFonte`, by source alone (FONCODIGO, TOTAL: annex
// VII); lines that sum to zero are left out.
ConsultaRelatorio ConsultaDisponibilidade(EscopoEntidade escopo, bool porFonte = false);

class TDM_RGF_DispCaixa : public ModuloRgf {
public:
    explicit TDM_RGF_DispCaixa(AmbienteRelatorio ambiente) : ModuloRgf(std::move(ambiente)) {}

    QString TipoEntidade = QStringLiteral("E");   // "E", "L" or "R"

    DadosDispCaixa Calcula();
    // Some cash balance to print.
    bool TemValores();
    report::Report Relatorio();
    void IMPRIMIR(report::ReportViewer& viewer);
};

} // namespace volda::anexos
