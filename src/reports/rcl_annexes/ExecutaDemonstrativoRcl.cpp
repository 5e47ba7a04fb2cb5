/*
 * Runs the net revenue annex for one month and sends it to a viewer, as the portrait statement or
 * as the module's landscape annex. Both paths check the month, calculate through TDM_RREO_ANEXO3
 * and store the rows before anything is printed. The statement is then built from the rows still
 * in memory, while the annex reads its rows back from the table. The headless entries print to a
 * PDF and report success only if it has pages.
 */
#include "reports/rcl_annexes/ExecutaDemonstrativoRcl.h"

#include "platform/db/DbError.h"
#include "platform/report/PdfFileViewer.h"
#include "platform/ui/MessageDialogs.h"
#include "reports/rcl_annexes/RelatorioAnexo3.h"
#include "reports/rcl_annexes/TDM_RREO_ANEXO3.h"
#include "shell/basedados/ImprimeRelatorio.h"
#include "shell/basedados/Tdm.h"
#include "shell/relatorios/RelatorioLinhaComando.h"

namespace volda::reports::rcl {

bool ExecutaDemonstrativoRcl(const DependenciasAnexo3& dependencias, const QString& mes, report::ReportViewer& viewer)
{
    const auto m = mesValido(mes);
    if (!m) {
        dependencias.dialogs.messageDlg(QStringLiteral("Selecione o mês de referência."), ui::DialogType::Warning,
                                        ui::Button::Ok);
        return false;
    }
    OpcoesAnexo3 opcoes;
    // The month is padded to two digits, so 3 becomes "03", the form in which MES is stored and
    // compared.
    opcoes.mes = QStringLiteral("%1").arg(*m, 2, 10, QLatin1Char('0'));
    TDM_RREO_ANEXO3 modulo(dependencias, opcoes);
    if (!modulo.CALCULA_ANEXO3(false, QString(), true))
        return false;
    // A month that could not be stored is not printed as if it had been.
    if (!modulo.Salva())
        return false;
    DemonstrativoRcl demonstrativo(modulo.cdsGeral().linhas(), lerCabecalhoEntidade(dependencias.conexao),
                                   periodoDemonstrativo(*m));
    shell::ImprimeRelatorio(demonstrativo.relatorio(), viewer);
    return true;
}

bool relatorioRclHeadless(shell::ContextoRelatorio& ctx, const report::DetailsLog& registroDetalhes)
{
    report::PdfFileViewer pdf(ctx.opcoes.pdf);
    if (!ExecutaDemonstrativoRcl(dependenciasSemJanela(ctx, registroDetalhes), ctx.opcoes.mes, pdf))
        return false;
    return pdf.pages() > 0;
}

bool relatorioRclAnexoHeadless(shell::ContextoRelatorio& ctx, const report::DetailsLog& registroDetalhes)
{
    const auto m = mesValido(ctx.opcoes.mes);
    if (!m) {
        ctx.dialogs.messageDlg(QStringLiteral("Selecione o mês de referência."), ui::DialogType::Warning, ui::Button::Ok);
        return false;
    }
    report::PdfFileViewer pdf(ctx.opcoes.pdf);
    OpcoesAnexo3 opcoes;
    opcoes.mes = QStringLiteral("%1").arg(*m, 2, 10, QLatin1Char('0'));
    TDM_RREO_ANEXO3 modulo(dependenciasSemJanela(ctx, registroDetalhes), opcoes);
    // Stores before printing because the annex reads the table. A printing error still returns
    // true from CALCULA_ANEXO3, so the page count is what reveals it.
    return modulo.CALCULA_ANEXO3(true, QString(), false, &pdf) && pdf.pages() > 0;
}

} // namespace volda::reports::rcl
