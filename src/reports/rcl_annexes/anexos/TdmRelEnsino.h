#pragma once

#include <memory>

#include "platform/report/Report.h"
#include "reports/rcl_annexes/anexos/ModuloRelatorio.h"
#include "reports/rcl_annexes/consultas/ListasAnexos.h"

namespace volda::report {
class ReportViewer;
}

namespace volda::anexos {

class TabelaConsulta;

// What annexes I and II share: the base by heading (and its share), the
// base by source, the liquidated spending and the lines down to the applied
// amount and its percentage of the base.
struct DadosAplicacao {
    std::shared_ptr<TabelaConsulta> rec, recFonte, desp;
    Decimal subtotalReceita;   // SUBTOTAL of the base by heading
    Decimal baseVinculada;     // TOTAL I, the mode's share of it
    Decimal totalFonte;        // TOTAL II
    Decimal subtotal1;         // liquidated
    Decimal linhaFundeb;       // − the FUNDEB balance
    bool perdaFundeb = false;  // balance below 0: "(+) Perda com o FUNDEB"
    Decimal subtotal2;
    Decimal linhaRendimentos;  // − yields of the mode's sources
    Decimal subtotal3;
    Decimal percentual;        // applied ÷ base subtotal × 100
};

// Annex I: the education base (25 %) and what was applied.
struct DadosAnexo1 : DadosAplicacao {};

// Annex II: the FUNDEB base (20 %), the professionals' pay share and the
// previous year's surplus with its limit, by the rule of the exercise
// (70 % and 10 % of last year's receipts from 2021, 60 % and 5 % before).
struct DadosAnexo2 : DadosAplicacao {
    RegraFundeb regra{70, 10, true};
    std::shared_ptr<TabelaConsulta> rec60, desp60, despSuperavit;
    Decimal totalIV, base60;           // revenue of the pay base, the rule's share of it
    Decimal totalV, percentualV;       // teacher pay and its share of TOTAL IV
    bool exercicioAnteriorLido = false;
    Decimal rendimentosAnt;            // line value: − last year's yields
    Decimal plusAnt;                   // last year's FUNDEB balance, never below 0
    Decimal totalVI;                   // yields + balance, shown only
    Decimal recebidoAnt;               // what the fund paid in last year
    Decimal limite5;                   // the rule's share of it, never below 0
    Decimal totalVII;                  // surplus spent this year
};

// Why annex II is refused without last year's database (`caminho`: where
// it was looked for, empty when unknown).
QString SemBaseAnteriorFundeb(int anterior, const QString& caminho);

// The data module of the education screen: computes and prints annex I and
// annex II for the entity and period set through the frame. Every value a
// statement prints is computed for that statement.
class TdmRelEnsino : public ModuloRelatorio {
public:
    explicit TdmRelEnsino(AmbienteRelatorio ambiente) : ModuloRelatorio(std::move(ambiente)) {}

    // Values last computed (as the screen's module keeps them).
    Decimal totalRecAnexo1, retornoFundeb, despLiqRendim, totalRecAnexo2, totalRecAnexo2_60, retornoFundebANT,
        despLiqRendimANT;

    DadosAnexo1 CalculaAnexo1();
    DadosAnexo2 CalculaAnexo2();
    report::Report RelatorioAnexo1();
    report::Report RelatorioAnexo2();
    void imprimeAnexo1(report::ReportViewer& viewer);
    void imprimeAnexo2(report::ReportViewer& viewer);

private:
    // Fills the shared part for mode E or F: its queries, the FUNDEB
    // balance of the period and the statement's own yields.
    void CalculaAplicacao(ModoAnexo modo, DadosAplicacao& d);
};

} // namespace volda::anexos
