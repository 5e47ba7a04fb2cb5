#include "reports/personnel/ExecutaAnexoRgf1.h"

#include <algorithm>

#include <QDate>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/report/PdfFileViewer.h"
#include "platform/ui/MessageDialogs.h"
#include "reports/annex/DependenciasAnexo.h"
#include "reports/annex/ComumAnexos.h"
#include "reports/annex/FalhaRelatorio.h"
#include "reports/annex/MesesAnexo.h"
#include "shell/basedados/FalhaConexao.h"
#include "shell/basedados/ImprimeRelatorio.h"
#include "shell/basedados/Tdm.h"
#include "shell/relatorios/RelatorioLinhaComando.h"

namespace volda::reports::pessoal {

SecoesRgf1 separaSecoes(const LinhasAnexo& linhas, int ano)
{
    SecoesRgf1 s;
    for (const LinhaAnexo& l : linhas.linhas()) {
        if (l.tipoRelatorio == QStringLiteral("DESPESA") && l.codigo > 0)
            s.despesas.push_back({l.codigo, l.descricao, l.total, std::nullopt});
    }
    std::stable_sort(s.despesas.begin(), s.despesas.end(),
                     [](const LinhaSecaoRgf1& a, const LinhaSecaoRgf1& b) { return a.codigo < b.codigo; });
    const auto chave = TDmMontaAnexoRgf1::codigosChave(ano);
    if (!chave)
        return s;
    const std::vector<int> limites = {chave->dtp, chave->limiteMaximo, chave->limitePrudencial, chave->limiteAlerta};
    for (const LinhaAnexo& l : linhas.linhas()) {
        if (l.tipoRelatorio != QStringLiteral("RCL"))
            continue;
        if (std::find(limites.begin(), limites.end(), l.codigo) == limites.end())
            s.receita.push_back({l.codigo, l.descricao, l.valor, std::nullopt});
    }
    for (int codigo : limites) {
        if (const LinhaAnexo* l = linhas.linha(codigo))
            s.limites.push_back({l->codigo, l->descricao, l->valor, l->perc1});
    }
    return s;
}

QString nomeEscopo(db::Connection& conexao, const PedidoRgf1& pedido)
{
    db::Transaction tr(conexao, db::Transaction::Mode::ReadOnly);
    if (pedido.escopo == QStringLiteral("UG")) {
        db::Statement st(tr, QStringLiteral("select nome from tabempresa where empresa = :E"));
        st.bind(QStringLiteral("E"), pedido.entidade.trimmed().toLongLong());
        st.open();
        return st.next() ? st.text(0).trimmed() : QString();
    }
    if (pedido.escopo == QStringLiteral("L")) {
        db::Statement st(tr, QStringLiteral("select nome from tabempresa where tipo = 2 order by empresa"));
        st.open();
        return st.next() ? st.text(0).trimmed() : QString();
    }
    db::Statement st(tr, QStringLiteral("select CLNT1 from cadcli"));
    st.open();
    return st.next() ? st.text(0).trimmed() : QString();
}

QList<UnidadeGestora> unidadesGestoras(db::Connection& conexao)
{
    QList<UnidadeGestora> out;
    db::Transaction tr(conexao, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("SELECT EMPRESA, NOME, TIPO FROM TABEMPRESA ORDER BY EMPRESA"));
    st.open();
    while (st.next()) {
        const QString codigo = st.text(0).trimmed();
        out.append({codigo, codigo + QStringLiteral(" - ") + st.text(1).trimmed(), st.text(2).trimmed()});
    }
    return out;
}

report::Result<AnexoRgf1> CalculaAnexoRgf1(const DependenciasRgf1& dependencias, const PedidoRgf1& pedido)
{
    const auto m = anexo::mesValido(pedido.mes);
    if (!m)
        return report::Failure::refusal(QStringLiteral("Especifique o Mês!"));
    const QString unidade = pedido.entidade.trimmed();
    if (pedido.escopo == QStringLiteral("UG")) {
        bool numero = false;
        unidade.toLongLong(&numero);
        if (!numero)
            return report::Failure::refusal(QStringLiteral("Especifique uma Unidade Gestora!"));
    }
    try {
        AnexoRgf1 anexo;
        anexo.cabecalho.entidade = nomeEscopo(dependencias.banco.conexao, pedido);
        anexo.cabecalho.periodo = anexo::periodoDemonstrativo(*m);
        anexo.cabecalho.logo = anexo::lerCabecalhoEntidade(dependencias.banco.conexao).logo;

        OpcoesRgf1 o;
        o.mes = QStringLiteral("%1").arg(*m, 2, 10, QLatin1Char('0'));
        o.divisor = pedido.divisor;
        o.tipoEntidade = pedido.escopo;
        o.entidade = pedido.escopo == QStringLiteral("UG") ? unidade : QString();
        TDM_RGF_ANEXO1 modulo(dependencias, o);
        if (report::Status calculo = modulo.Calcula(true); !calculo)
            return calculo.failure();
        anexo.secoes = separaSecoes(modulo.cdsGeral(), modulo.Ano());
        return anexo;
    } catch (const db::DbError& e) {
        return anexo::falhaBanco(e);
    }
}

void mostraFalhaRgf1(const DependenciasRgf1& dependencias, const report::Failure& falha)
{
    report::show(falha, dependencias.banco.dialogs, dependencias.banco.registroDetalhes);
}

void ImprimeAnexoRgf1(const AnexoRgf1& anexo, report::ReportViewer& viewer)
{
    RelatorioAnexoRgf1 relatorio(anexo.secoes, anexo.cabecalho);
    shell::ImprimeRelatorio(relatorio.relatorio(), viewer);
}

bool ExecutaAnexoRgf1(const DependenciasRgf1& dependencias, const PedidoRgf1& pedido, report::ReportViewer& viewer)
{
    const auto anexo = CalculaAnexoRgf1(dependencias, pedido);
    if (!anexo) {
        mostraFalhaRgf1(dependencias, anexo.failure());
        return false;
    }
    ImprimeAnexoRgf1(*anexo, viewer);
    return true;
}

DependenciasRgf1 dependenciasRgf1DoTdm(shell::Tdm& dm, ui::MessageDialogs& dialogs,
                                       report::DetailsLog registroDetalhes)
{
    return DependenciasRgf1{anexo::dependenciasDoTdm(dm, dialogs, std::move(registroDetalhes)), {}};
}

namespace {

std::optional<QString> escopoDaLinhaDeComando(shell::ContextoRelatorio& ctx)
{
    const QString escopo = ctx.opcoes.escopo.trimmed().toLower();
    if (escopo.isEmpty() || escopo == QStringLiteral("consolidado"))
        return QStringLiteral("C");
    if (escopo == QStringLiteral("executivo"))
        return QStringLiteral("E");
    if (escopo == QStringLiteral("legislativo"))
        return QStringLiteral("L");
    if (escopo == QStringLiteral("unidade"))
        return QStringLiteral("UG");
    ctx.dialogs.messageDlg(QStringLiteral("Escopo inválido: %1 (use consolidado, executivo, legislativo ou unidade).")
                               .arg(ctx.opcoes.escopo),
                           ui::DialogType::Warning, ui::Button::Ok);
    return std::nullopt;
}

} // namespace

std::optional<PedidoRgf1> pedidoDaLinhaDeComando(shell::ContextoRelatorio& ctx)
{
    const auto escopo = escopoDaLinhaDeComando(ctx);
    if (!escopo)
        return std::nullopt;
    PedidoRgf1 pedido;
    pedido.mes = ctx.opcoes.mes;
    pedido.entidade = ctx.opcoes.entidade;
    pedido.escopo = *escopo;
    return pedido;
}

bool relatorioPessoalHeadless(shell::ContextoRelatorio& ctx, const report::DetailsLog& registroDetalhes)
{
    const auto pedido = pedidoDaLinhaDeComando(ctx);
    if (!pedido)
        return false;
    report::PdfFileViewer pdf(ctx.opcoes.pdf);
    if (!ExecutaAnexoRgf1(DependenciasRgf1{anexo::dependenciasSemJanela(ctx, registroDetalhes), {}}, *pedido, pdf))
        return false;
    return pdf.pages() > 0;
}

} // namespace volda::reports::pessoal
