/*
 * Runs the RGF annexes from the command line, either writing one to a PDF or telling whether it
 * has values. Each report function hands executa a lambda that sets up its module and returns the
 * report; executa supplies the environment and the scope number, prints, and turns the outcome
 * into a bool. The value checks call the modules directly, without executa.
 */
#include "reports/rcl_annexes/rgf/RelatoriosRgfHeadless.h"

#include "platform/report/PdfFileViewer.h"
#include "platform/ui/MessageDialogs.h"
#include "reports/rcl_annexes/consultas/ErroRelatorio.h"
#include "reports/rcl_annexes/rgf/TDMRGF_DividaConsolidada.h"
#include "reports/rcl_annexes/rgf/TDM_RGF_DispCaixa.h"
#include "reports/rcl_annexes/rgf/TdmRGF_Garantia.h"
#include "reports/rcl_annexes/rgf/TdmRGF_OperCredito.h"
#include "reports/rcl_annexes/rgf/TdmRGF_Restos.h"
#include "shell/basedados/Tdm.h"
#include "shell/relatorios/RelatorioLinhaComando.h"

namespace volda::anexos {

namespace {

// --escopo: the executive without it.
int escopo(const shell::OpcoesRelatorio& o)
{
    // Case and outer spaces do not matter: " RPPS " gives 2. The numbers are the item indexes
    // EscopoDoIndice expects.
    const QString e = o.escopo.trimmed().toLower();
    if (e.isEmpty() || e == QLatin1String("executivo"))
        return 0;
    if (e == QLatin1String("legislativo"))
        return 1;
    if (e == QLatin1String("rpps"))
        return 2;
    throw ErroRelatorio(QStringLiteral("Escopo inválido para este relatório: %1 (use executivo, legislativo ou rpps).")
                            .arg(o.escopo));
}

// Builds the statement into the PDF; input errors become a warning.
template <class Monta>
bool executa(shell::ContextoRelatorio& ctx, Monta monta)
{
    report::PdfFileViewer pdf(ctx.opcoes.pdf);
    try {
        // The scope is parsed inside the try, so a bad --escopo also ends as a warning and false;
        // other exception types pass through to the caller.
        monta(AmbienteDoTdm(ctx.dm), escopo(ctx.opcoes)).print(pdf);
    } catch (const ErroRelatorio& e) {
        ctx.dialogs.messageDlg(e.mensagem(), ui::DialogType::Warning, ui::Button::Ok);
        return false;
    }
    // A run without error that printed no page still returns false.
    return pdf.pages() > 0;
}

} // namespace

bool relatorioRgf3Headless(shell::ContextoRelatorio& ctx)
{
    return executa(ctx, [](const AmbienteRelatorio& a, int e) {
        TDM_RGF_DispCaixa m(a);
        m.TipoEntidade = CodigoEscopo(EscopoDoIndice(e));
        return m.Relatorio();
    });
}

bool relatorioRgf4Headless(shell::ContextoRelatorio& ctx)
{
    // Text that is not a number becomes 0 and, like a month outside 1 to 12, falls to the third
    // quadrimester. Inside the range, month 4 gives 7 / 4 = 1 and month 5 gives 8 / 4 = 2.
    const int mes = ctx.opcoes.mes.isEmpty() ? 12 : ctx.opcoes.mes.toInt();
    const QString quadrimestre = QString::number(mes >= 1 && mes <= 12 ? (mes + 3) / 4 : 3);
    return executa(ctx, [&quadrimestre](const AmbienteRelatorio& a, int) {
        TDMRGF_DividaConsolidada m(a);
        // N makes the module read Combo as a quadrimester, not a semester.
        m.Semestre = QStringLiteral("N");
        m.Combo = quadrimestre;
        return m.Relatorio();
    });
}

bool relatorioRgf5Headless(shell::ContextoRelatorio& ctx)
{
    return executa(ctx, [](const AmbienteRelatorio& a, int e) { return TdmRGF_Garantia(a).Relatorio(e); });
}

bool relatorioRgf6Headless(shell::ContextoRelatorio& ctx)
{
    return executa(ctx, [](const AmbienteRelatorio& a, int e) { return TdmRGF_OperCredito(a).Relatorio(e); });
}

bool relatorioRgf7Headless(shell::ContextoRelatorio& ctx)
{
    return executa(ctx, [](const AmbienteRelatorio& a, int e) { return TdmRGF_Restos(a).Relatorio(e); });
}

bool rgf3TemValores(shell::ContextoRelatorio& ctx)
{
    // There is no try here: an invalid --escopo reaches the caller as ErroRelatorio.
    TDM_RGF_DispCaixa m(AmbienteDoTdm(ctx.dm));
    m.TipoEntidade = CodigoEscopo(EscopoDoIndice(escopo(ctx.opcoes)));
    return m.TemValores();
}

bool rgf5TemValores(shell::ContextoRelatorio& ctx)
{
    return TdmRGF_Garantia(AmbienteDoTdm(ctx.dm)).TemValores(escopo(ctx.opcoes));
}

bool rgf6TemValores(shell::ContextoRelatorio& ctx)
{
    return TdmRGF_OperCredito(AmbienteDoTdm(ctx.dm)).TemValores(escopo(ctx.opcoes));
}

bool rgf7TemValores(shell::ContextoRelatorio& ctx)
{
    return TdmRGF_Restos(AmbienteDoTdm(ctx.dm)).TemValores(escopo(ctx.opcoes));
}

} // namespace volda::anexos
