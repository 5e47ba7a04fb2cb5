#include "reports/personnel/ModuloRelatorioRgf1.h"

#include "platform/db/DbError.h"
#include "platform/report/PdfFileViewer.h"
#include "platform/report/ReportError.h"
#include "reports/personnel/ExecutaAnexoRgf1.h"
#include "reports/annex/DependenciasAnexo.h"
#include "reports/annex/FalhaRelatorio.h"
#include "reports/rcl_annexes/consultas/ErroRelatorio.h"
#include "shell/basedados/ImprimeRelatorio.h"
#include "shell/relatorios/RelatorioLinhaComando.h"

// The module's own report: computed and stored, then read back from the
// stored rows (DadosModuloRgf1) and laid out (LayoutModuloRgf1).

namespace volda::reports::pessoal {

bool TDM_RGF_ANEXO1::CALCULA_ANEXO_RGF1(bool comImpressao, bool naoSalva, report::ReportViewer& viewer)
{
    if (!CALCULA_ANEXO_RGF1(naoSalva))
        return false;
    return !comImpressao || IMPRIMIR(viewer);
}

bool TDM_RGF_ANEXO1::IMPRIMIR(report::ReportViewer& viewer)
{
    try {
        if (!m_prep) {
            report::Result<PreparacaoRgf1> preparo = PREPARA_PARAMETROS();
            if (!preparo) {
                mostra(preparo.failure());
                return false;
            }
            m_prep = std::move(*preparo);
        }
        const DadosModuloRgf1 dados = leDadosModuloRgf1(*this, *m_prep);
        std::vector<std::shared_ptr<report::TableRowSource>> fontes;
        auto relatorio = montaRelatorioModuloRgf1(dados, fontes);
        shell::ImprimeRelatorio(*relatorio, viewer);
        return true;
    } catch (const anexos::ErroRelatorio& e) {
        mostra(report::Failure::error(e.mensagem()));
    } catch (const report::ReportError& e) {
        mostra(report::Failure::error(e.message(), e.details()));
    } catch (const db::DbError& e) {
        mostra(anexo::falhaBanco(e));
    } catch (const anexo::RecusaSemJanela&) {
        throw;
    } catch (const std::exception& e) {
        if (m_dep.banco.trataErroBanco)
            m_dep.banco.trataErroBanco(QString::fromUtf8(e.what()));
    }
    return false;
}

bool relatorioPessoalModuloHeadless(shell::ContextoRelatorio& ctx, const report::DetailsLog& registroDetalhes)
{
    const auto pedido = pedidoDaLinhaDeComando(ctx);
    if (!pedido)
        return false;
    OpcoesRgf1 o;
    o.mes = pedido->mes;
    o.rclDetalhada = true;
    o.tipoEntidade = pedido->escopo;
    if (pedido->escopo == QStringLiteral("UG"))
        o.entidade = pedido->entidade;
    TDM_RGF_ANEXO1 modulo(DependenciasRgf1{anexo::dependenciasSemJanela(ctx, registroDetalhes), {}}, o);
    report::PdfFileViewer pdf(ctx.opcoes.pdf);
    return modulo.CALCULA_ANEXO_RGF1(true, false, pdf) && pdf.pages() > 0;
}

} // namespace volda::reports::pessoal
