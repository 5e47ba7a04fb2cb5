#include "reports/rcl_annexes/anexos/TdmRelSaude.h"

#include "reports/rcl_annexes/anexos/FormatoValor.h"
#include "shell/funcoes/FuncoesNumero.h"
#include "reports/rcl_annexes/anexos/MontaRelatorio.h"
#include "reports/rcl_annexes/consultas/TabelaConsulta.h"
#include "reports/rcl_annexes/consultas/TdmGeralVOLDA.h"
#include "shell/basedados/ImprimeRelatorio.h"

namespace volda::anexos {

DadosAnexo3 TdmRelSaude::CalculaAnexo3()
{
    using G = TdmGeralVOLDA;
    DadosAnexo3 d;
    d.rec = std::make_shared<TabelaConsulta>(Abre(G::getSQLReceita_Anexos(entidade, dtIni, dtFim, ModoAnexo::S)));
    d.desp = std::make_shared<TabelaConsulta>(Abre(G::getSQLDespesa_Anexos(entidade, dtIni, dtFim, ModoAnexo::S)));
    d.cons = std::make_shared<TabelaConsulta>(Abre(G::getSQLConsorcio_Anexos(entidade, dtIni, dtFim, ModoAnexo::S)));
    d.dedu =
        std::make_shared<TabelaConsulta>(Abre(G::getSQLDespesaDedu_Anexos(entidade, dtIni, dtFim, ModoAnexo::S)));
    d.subtotalReceita = d.rec->soma(QStringLiteral("TOTALREC"));
    d.base15 = d.rec->soma(QStringLiteral("PERC")).rounded(2);
    d.totalDesp = d.desp->soma(QStringLiteral("VALORLIQ"));
    d.totalCons = d.cons->soma(QStringLiteral("VALOR"));
    d.totalDedu = d.dedu->soma(QStringLiteral("VALORLIQ"));
    d.valorAplicado = d.totalDesp + d.totalCons - d.totalDedu;
    d.percentual = d.valorAplicado.isZero() ? Decimal::fromScaled(0, 2) : Percentual(d.valorAplicado, d.subtotalReceita);
    totalRecAnexo3 = d.subtotalReceita;
    TotalDesp = d.totalDesp;
    TotalCons = d.totalCons;
    TotalDedu = d.totalDedu;
    return d;
}

report::Report TdmRelSaude::RelatorioAnexo3()
{
    const DadosAnexo3 d = CalculaAnexo3();
    if (!d.rec->temValor(QStringLiteral("TOTALREC")) && !d.desp->temValor(QStringLiteral("VALORLIQ"))
        && !d.cons->temValor(QStringLiteral("VALOR")) && !d.dedu->temValor(QStringLiteral("VALORLIQ")))
        SemValores(QStringLiteral("Anexo III - Saúde"));
    report::Report r =
        NovoRelatorio(Cabecalho(QStringLiteral("Anexo III - ÍNDICES CONSTITUCIONAIS REFERENTES À SAÚDE (ASPS)")));
    AdicionaSecao(r, {QStringLiteral("BASE DE CÁLCULO CONSTITUCIONAL DA RECEITA DO ASPS, A PARTIR DAS CONTAS"),
                      TresColunas({QStringLiteral("Código da Receita"), QStringLiteral("Nome da Receita"),
                       QStringLiteral("Valor Arrecadado")}, {QStringLiteral("CODRE"), QStringLiteral("NOMRE"), QStringLiteral("TOTALREC")}),
                      d.rec,
                      {{QStringLiteral("SUBTOTAL"), shell::FormataValorRelatorio(d.subtotalReceita), QStringLiteral("subtotalReceita")},
                       {QStringLiteral("TOTAL I - BASE DA RECEITA DA SAÚDE (ASPS) - 15% DA RECEITA"),
                        shell::FormataValorRelatorio(d.base15), QStringLiteral("totalI"), true}}});
    AdicionaSecao(r, {QStringLiteral("CÁLCULO DA DESPESA CONSTITUCIONAL COM SAÚDE (ASPS)"),
                      TresColunas({QStringLiteral("Cód. FR / CO"), QStringLiteral("Subfunção"), QStringLiteral("Valor Liquidado")}, {QStringLiteral("FONCODIGO"), QStringLiteral("SUBFUNCAO"), QStringLiteral("VALORLIQ")}),
                      d.desp,
                      {{QStringLiteral("SUBTOTAL I"), shell::FormataValorRelatorio(d.totalDesp), QStringLiteral("subtotal1")}}});
    AdicionaSecao(r, {QStringLiteral("EXECUÇÃO DO CONSÓRCIO PÚBLICO"),
                      TresColunas({QStringLiteral("Cód. Conta"), QStringLiteral("Descrição"), QStringLiteral("Valor Contábil")}, {QStringLiteral("BALCO"), QStringLiteral("TITCO"), QStringLiteral("VALOR")}),
                      d.cons,
                      {{QStringLiteral("SUBTOTAL II"), shell::FormataValorRelatorio(d.totalCons), QStringLiteral("subtotal2")}}});
    AdicionaSecao(r, {QStringLiteral("DESPESAS NÃO COMPUTÁVEIS"),
                      TresColunas({QStringLiteral("FR+CO / Cód. ND"), QStringLiteral("Subfunção"),
                       QStringLiteral("Valor Liquidado")}, {QStringLiteral("FONCODIGO"), QStringLiteral("SUBFUNCAO"), QStringLiteral("VALORLIQ")}),
                      d.dedu,
                      {{QStringLiteral("SUBTOTAL III"), shell::FormataValorRelatorio(d.totalDedu), QStringLiteral("subtotal3")},
                       {QStringLiteral("TOTAL III - GASTOS CONSTITUCIONAIS COM SAÚDE (ASPS) - Valor Aplicado"),
                        shell::FormataValorRelatorio(d.valorAplicado), QStringLiteral("valorAplicado"), true},
                       {QStringLiteral("% de Aplicação"), shell::FormataValorRelatorio(d.percentual), QStringLiteral("percentual"),
                        true}}});
    return r;
}

void TdmRelSaude::imprimeAnexo3(report::ReportViewer& viewer)
{
    report::Report r = RelatorioAnexo3();
    shell::ImprimeRelatorio(r, viewer);
}

} // namespace volda::anexos
