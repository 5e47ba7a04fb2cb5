#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "reports/personnel/RelatorioAnexoRgf1.h"
#include "reports/personnel/TDM_RGF_ANEXO1.h"

namespace volda::report {
class ReportViewer;
}
namespace volda::shell {
class Tdm;
struct ContextoRelatorio;
}

namespace volda::reports::pessoal {

// What the entity screen (or `volda --relatorio pessoal`) asks for.
struct PedidoRgf1 {
    QString mes;                              // "01".."12"
    QString escopo = QStringLiteral("C");     // "C", "E", "L" or "UG"
    QString entidade;                         // unit code of "UG"
    int divisor = 1;
};

// The three sections of the entity screen's report from the computed
// rows: the expense rows (the month row left out) by code with their
// 12-month totals; the current net revenue, its deductions and the
// adjusted revenue in the layout's order; the total personnel expenditure
// and the maximum, prudential and alert limits with their percentages.
// The revenue and limit rows are those of the exercise's national layout.
SecoesRgf1 separaSecoes(const LinhasAnexo& linhas, int ano);

// The name the report shows for the scope: the unit's, the first
// legislative entity's, or the administration's (CADCLI).
QString nomeEscopo(db::Connection& conexao, const PedidoRgf1& pedido);

// One unit of the "Unidade Gestora" list: code, "code - name" and its type.
struct UnidadeGestora {
    QString codigo;
    QString texto;
    QString tipo;
};
QList<UnidadeGestora> unidadesGestoras(db::Connection& conexao);

// The annex as the report prints it.
struct AnexoRgf1 {
    SecoesRgf1 secoes;
    CabecalhoRgf1 cabecalho;
};

// Computes the annex of the month and scope without storing it and
// without a word to the user: why it stopped (a refused request, a
// database fault, the current net revenue not available) comes back.
// Other faults are thrown.
report::Result<AnexoRgf1> CalculaAnexoRgf1(const DependenciasRgf1& dependencias, const PedidoRgf1& pedido);

// Shows why a computation stopped; a database fault's technical text goes
// to the log.
void mostraFalhaRgf1(const DependenciasRgf1& dependencias, const report::Failure& falha);

// Prints a computed annex through the standard print routine.
void ImprimeAnexoRgf1(const AnexoRgf1& anexo, report::ReportViewer& viewer);

// The run: computes and prints on `viewer`. False when nothing was printed.
bool ExecutaAnexoRgf1(const DependenciasRgf1& dependencias, const PedidoRgf1& pedido, report::ReportViewer& viewer);

// The module's services over the shared data module; the technical text of
// a database fault goes to `registroDetalhes`.
DependenciasRgf1 dependenciasRgf1DoTdm(shell::Tdm& dm, ui::MessageDialogs& dialogs,
                                       report::DetailsLog registroDetalhes);

// The request of the command line: --mes, --entidade and the scope of
// --escopo (consolidado, executivo, legislativo or unidade) as "C", "E",
// "L" or "UG"; another word is told through the dialogs and gives nullopt.
std::optional<PedidoRgf1> pedidoDaLinhaDeComando(shell::ContextoRelatorio& ctx);

// `volda --relatorio pessoal --escopo consolidado|executivo|legislativo|unidade
// [--entidade N] --mes MM --pdf FILE`. The technical text of a database
// fault goes to `registroDetalhes`.
bool relatorioPessoalHeadless(shell::ContextoRelatorio& ctx, const report::DetailsLog& registroDetalhes);

} // namespace volda::reports::pessoal
