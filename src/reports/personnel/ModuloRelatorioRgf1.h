#pragma once

#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/report/Report.h"
#include "platform/report/ReportResult.h"
#include "platform/report/TableRowSource.h"
#include "reports/personnel/RclDetalhadaRgf1.h"
#include "reports/personnel/TDM_RGF_ANEXO1.h"
#include "reports/personnel/TrajetoriaRgf1.h"
#include "reports/annex/TdmSTN.h"

namespace volda::report {
class ReportViewer;
}
namespace volda::shell {
struct ContextoRelatorio;
}

namespace volda::reports::pessoal {

// What the module's own report prints, read from the rows stored for the
// month, scope and layout (ANEXO_RGF_01 and the trajectory tables).
struct DadosModuloRgf1 {
    QStringList legendas;             // 12 month captions "JAN/2024"
    QString periodo;                  // first caption + " A " + last
    QString titulo;
    QString entidade;                 // entity line
    QString unidade;                  // "R$ 1" or "R$ Milhares"
    QString conformeLayout;
    bool mostraBrasao = false;
    QByteArray brasao;
    QString nota;                     // shown when not empty
    QString errata;
    std::vector<LinhaAnexo> despesas;
    std::vector<LinhaAnexo> exclusoes;
    bool mostraExclusao = false;      // MG's own layout from 2023
    std::vector<LinhaAnexo> limites;  // "RCL" rows, by level
    std::optional<RclDetalhada> detalhada;
    std::set<int> linhasOcultas;      // expense rows RO's switches hide
    std::vector<LinhaExcedente> excedente;
    std::vector<LinhaRetorno> retorno;
    std::optional<LinhaTrajetoria> trajetoria;
    int tabelaTrajetoria = 0;         // 0 none, 1..3 periods
    QString limiteMaximo;             // "54,00%"
    QString nomeQuad;
    std::optional<anexo::ConjuntoAssinaturas> assinaturas;
    int regiaoAssinaturas = 4;        // 2..6 signers
};

// The signature region of a set: six or five when that signer signs, four
// when the first four do, three or two by the first signers, else four.
int regiaoAssinaturasRgf1(const anexo::ConjuntoAssinaturas& a);

// A kept percentage as the report shows it: "54,00%"; empty without one.
QString percentualImpresso(const std::optional<Decimal>& v);

// Reads what the report prints for the module's preparation; runs the
// trajectory upkeep and, with `rclDetalhada`, the detailed limit section.
// Missing note or errata are told through the dialogs. Database errors
// and a store that failed (report::ReportError) reach the caller.
DadosModuloRgf1 leDadosModuloRgf1(TDM_RGF_ANEXO1& modulo, const PreparacaoRgf1& prep);

// The landscape annex report ("RGF – ANEXO 1"); `fontes` keeps its rows.
std::unique_ptr<report::Report> montaRelatorioModuloRgf1(const DadosModuloRgf1& dados,
                                                         std::vector<std::shared_ptr<report::TableRowSource>>& fontes);

// `volda --relatorio pessoal-modulo --escopo consolidado|executivo|legislativo
// --mes MM --pdf FILE`: computes and stores the month, then prints the
// module's report with the limits month by month. The technical text of a
// database fault goes to `registroDetalhes`.
bool relatorioPessoalModuloHeadless(shell::ContextoRelatorio& ctx, const report::DetailsLog& registroDetalhes);

} // namespace volda::reports::pessoal
