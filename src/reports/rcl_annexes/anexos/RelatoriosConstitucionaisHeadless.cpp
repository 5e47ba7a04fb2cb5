#include "reports/rcl_annexes/anexos/RelatoriosConstitucionaisHeadless.h"

#include <QDate>

#include "platform/report/PdfFileViewer.h"
#include "reports/rcl_annexes/anexos/ParametrosAnexo5.h"
#include "reports/rcl_annexes/anexos/TdmRelEnsino.h"
#include "reports/rcl_annexes/anexos/TdmRelOutros.h"
#include "reports/rcl_annexes/anexos/TdmRelSaude.h"
#include "reports/rcl_annexes/consultas/ErroRelatorio.h"
#include "reports/rcl_annexes/rgf/TdmAnexo4.h"
#include "shell/basedados/Tdm.h"
#include "shell/config/VoldaParam.h"
#include "shell/relatorios/RelatorioLinhaComando.h"

namespace volda::anexos {

namespace {

// Sets the frame of `modulo` from the options: entity, 1 January to the end
// of the month (or of the year).
void definePeriodo(ModuloRelatorio& modulo, const shell::OpcoesRelatorio& o)
{
    QString fim;
    if (!o.mes.isEmpty()) {
        const QDate d(modulo.ano.toInt(), o.mes.toInt(), 1);
        if (d.isValid())
            fim = QDate(d.year(), d.month(), d.daysInMonth()).toString(QStringLiteral("dd.MM.yyyy"));
    }
    modulo.DefinePeriodo(o.entidade, QString(), fim);
    if (!modulo.LocalizaEntidade(o.entidade) && !o.entidade.trimmed().isEmpty())
        throw ErroRelatorio(QStringLiteral("Entidade %1 não cadastrada.").arg(o.entidade.trimmed()));
}

// Runs one statement into the PDF. What it cannot run with (ErroRelatorio:
// a bad input, last year's database missing or unreadable) is thrown on: the
// dispatch prints its sentence as a refusal.
template <class Modulo, class Imprime>
bool executa(shell::ContextoRelatorio& ctx, Imprime imprime)
{
    report::PdfFileViewer pdf(ctx.opcoes.pdf);
    Modulo modulo(AmbienteDoTdm(ctx.dm));
    definePeriodo(modulo, ctx.opcoes);
    imprime(modulo, pdf);
    return pdf.pages() > 0;
}

} // namespace

bool relatorioEnsinoHeadless(shell::ContextoRelatorio& ctx)
{
    return executa<TdmRelEnsino>(ctx, [](TdmRelEnsino& m, report::ReportViewer& v) { m.imprimeAnexo1(v); });
}

bool relatorioFundebHeadless(shell::ContextoRelatorio& ctx)
{
    return executa<TdmRelEnsino>(ctx, [](TdmRelEnsino& m, report::ReportViewer& v) { m.imprimeAnexo2(v); });
}

bool fundebTemValores(shell::ContextoRelatorio& ctx)
{
    TdmRelEnsino modulo(AmbienteDoTdm(ctx.dm));
    definePeriodo(modulo, ctx.opcoes);
    const DadosAnexo2 d = modulo.CalculaAnexo2();
    return !d.recebidoAnt.isZero() || !d.plusAnt.isZero() || !d.rendimentosAnt.isZero();
}

bool relatorioSaudeHeadless(shell::ContextoRelatorio& ctx)
{
    return executa<TdmRelSaude>(ctx, [](TdmRelSaude& m, report::ReportViewer& v) { m.imprimeAnexo3(v); });
}

bool relatorioVereadoresHeadless(shell::ContextoRelatorio& ctx)
{
    const QString arquivo = shell::ArquivoVoldaParamCompartilhado(ctx.dm.contexto());
    return executa<TdmRelOutros>(ctx, [&arquivo](TdmRelOutros& m, report::ReportViewer& v) {
        const ParametrosAnexo5 p = LeParametrosAnexo5(arquivo);
        int habitantes = 0;
        try {
            habitantes = HabitantesInformados(p.habitantes);
        } catch (const ErroRelatorio&) {
            // Without a window the value comes from the file: name it there.
            throw ErroRelatorio(QStringLiteral("O valor de HABITANTES na seção [ANEXO_5] do arquivo %1 está inválido "
                                               "(\"%2\"): informe um número inteiro.")
                                    .arg(arquivo, p.habitantes));
        }
        if (habitantes == 0)
            habitantes = HabitantesInformados(m.ambiente().habitantes);
        m.imprimeAnexo5(p, habitantes, v);
    });
}

bool relatorioAnexo4Headless(shell::ContextoRelatorio& ctx)
{
    return executa<TdmAnexo4>(ctx, [](TdmAnexo4& m, report::ReportViewer& v) { m.imprimeAnexo4(v); });
}

} // namespace volda::anexos
