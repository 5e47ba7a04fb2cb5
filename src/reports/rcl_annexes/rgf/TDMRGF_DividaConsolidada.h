#pragma once

#include <memory>

#include <QStringList>

#include "platform/report/Report.h"
#include "reports/rcl_annexes/rgf/EscopoRgf.h"

namespace volda::report {
class ReportViewer;
}

namespace volda::anexos {

class TabelaConsulta;

// The court-account prefixes of each block of the consolidated debt.
const QStringList& ContasQuadroI();         // consolidated debt
const QStringList& ContasQuadroIICaixa();   // cash
const QStringList& ContasQuadroIIAtivos();  // other financial assets
const QStringList& ContasQuadroIV();        // other obligations

// Last month of a reference period: semesters end in June and December,
// quadrimesters in April, August and December.
int MesFinalReferencia(bool semestre, const QString& combo);

// The net debt from block I (debt) and block II (cash and assets): with
// cash overdrawn (II below 0) the debt stands whole and the shortfall is
// II; with more cash than debt nothing is owed net; else I − II.
struct DividaLiquida {
    Decimal totalGeral;     // III
    Decimal insuficiencia;  // 0, or the negative block II
};
DividaLiquida RegraDividaLiquida(const Decimal& quadroI, const Decimal& quadroII);

struct DadosDividaConsolidada {
    QString rotulo;
    std::shared_ptr<TabelaConsulta> contas;   // QUADRO, TITULO, BALCO, TITCO, SALDO
    Decimal totalGrupo1, totalGrupo2, totalGrupo3;
    bool temQuadro2 = false;
    DividaLiquida liquida;
};

// RGF annex IV: the consolidated debt of every entity but the legislative
// at the end of the reference period, what offsets it and the net debt.
class TDMRGF_DividaConsolidada : public ModuloRgf {
public:
    explicit TDMRGF_DividaConsolidada(AmbienteRelatorio ambiente) : ModuloRgf(std::move(ambiente)) {}

    QString Semestre = QStringLiteral("N");   // "S" semester, "N" quadrimester
    QString Combo;                            // "1", "2" or "3"

    DadosDividaConsolidada Calcula();
    report::Report Relatorio();
    void Imprimir(report::ReportViewer& viewer);
};

} // namespace volda::anexos
