#pragma once

#include <memory>

#include "platform/report/Report.h"
#include "reports/rcl_annexes/rgf/EscopoRgf.h"

namespace volda::report {
class ReportViewer;
}

namespace volda::anexos {

class TabelaConsulta;

// RGF annex VII: what the power's entities still owe the pension fund, the
// commitments unpaid at the end of the exercise by resource source
// (processed and not, of earlier exercises and of this one) and the cash
// by source.
struct DadosRestos {
    QString rotulo;
    std::shared_ptr<TabelaConsulta> repasse;   // GRUPO, NOMEGRUPO, BALCO, TITCO, VALOR
    // GRUPO, NOMEGRUPO, FONCODIGO, EXERCICIO_ANT, EXERCICIO_ATU, TOTAL
    std::shared_ptr<TabelaConsulta> restos;
    std::shared_ptr<TabelaConsulta> disp;      // FONCODIGO, TOTAL
    Decimal repasseAnterior, repasseAtual;
    Decimal processados, naoProcessados;       // TOTAL of each group
    Decimal disponibilidade;
};

// The unpaid commitments of the entity set `conjunto` (" IN (...)") at the
// date bound as DATA, by group (1 processed, 2 not) and source: the rows of
// DadosRestos::restos, CALCULA_APAGAR read once.
QString ConsultaRestos(const QString& conjunto);

class TdmRGF_Restos : public ModuloRgf {
public:
    explicit TdmRGF_Restos(AmbienteRelatorio ambiente) : ModuloRgf(std::move(ambiente)) {}

    DadosRestos Calcula(int escopo);
    // Some figure of the scope has a value.
    bool TemValores(int escopo);
    report::Report Relatorio(int escopo);
    void imprimir(int escopo, report::ReportViewer& viewer);
};

} // namespace volda::anexos
