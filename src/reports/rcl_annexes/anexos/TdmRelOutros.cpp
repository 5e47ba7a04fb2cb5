#include "reports/rcl_annexes/anexos/TdmRelOutros.h"

#include "platform/report/TableRowSource.h"
#include "reports/rcl_annexes/anexos/FormatoValor.h"
#include "shell/funcoes/FuncoesNumero.h"
#include "reports/rcl_annexes/anexos/MontaRelatorio.h"
#include "reports/rcl_annexes/consultas/TabelaConsulta.h"
#include "reports/rcl_annexes/consultas/TdmGeralVOLDA.h"
#include "shell/basedados/ImprimeRelatorio.h"

namespace volda::anexos {

namespace {

const char* const kMeses[13] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",    "MAIO",     "JUNHO",        "JULHO",
                                "AGOSTO",  "SETEMBRO",  "OUTUBRO", "NOVEMBRO", "DEZEMBRO", "13º SUBSÍDIO"};

} // namespace

std::vector<LinhaAnexo5> MesesAnexo5(const ParametrosAnexo5& p, const FaixaPopulacional& faixa)
{
    std::vector<LinhaAnexo5> linhas;
    const Decimal zero = Decimal::fromScaled(0, 2);
    for (int i = 0; i < 13; ++i) {
        LinhaAnexo5 l;
        l.mes = QString::fromUtf8(kMeses[i]);
        l.depEstadual = p.colunaA[i].rescaled(2);
        l.maxVereador = (p.colunaA[i] * faixa.fator).rounded(4);
        l.fixVereador = p.colunaC[i].rescaled(2);
        const Decimal excesso = l.fixVereador - l.maxVereador;
        l.excesso = excesso.sign() > 0 ? excesso : zero;
        linhas.push_back(l);
    }
    return linhas;
}

DadosAnexo5 TdmRelOutros::CalculaAnexo5(const ParametrosAnexo5& p, int habitantes)
{
    using G = TdmGeralVOLDA;
    DadosAnexo5 d{FaixaDaPopulacao(habitantes)};
    d.meses = MesesAnexo5(p, d.faixa);
    d.tabelaMeses = std::make_shared<report::TableRowSource>();
    for (const LinhaAnexo5& l : d.meses)
        d.tabelaMeses->append({{QStringLiteral("GRUPO"), QStringLiteral("1")},
                               {QStringLiteral("MES"), l.mes},
                               {QStringLiteral("SUBS_DEP_ESTADUAL"), l.depEstadual.toString()},
                               {QStringLiteral("SUBS_MAX_VEREADOR"), l.maxVereador.toString()},
                               {QStringLiteral("SUBS_FIX_VEREADOR"), l.fixVereador.toString()},
                               {QStringLiteral("EXCESSO_SUBS_MAX"), l.excesso.toString()}});

    // Revenue and FUNDEB loss of every entity; the pay of the chosen one.
    d.rec = std::make_shared<TabelaConsulta>(Abre(G::getSQLReceitaTotalMunicipio(dtIni, dtFim, ModoAnexo::D5)));
    const Decimal retorno = Valor(Abre(G::getSQLRetornoFUNDEB(QString(), dtIni, dtFim)));
    d.perdaFUNDEB = retorno.sign() < 0 ? -retorno : Decimal::fromScaled(0, 2);
    d.desp = std::make_shared<TabelaConsulta>(Abre(G::getSQLRemuneracaoVereadoes(entidade, dtIni, dtFim, "O")));
    d.restos = std::make_shared<TabelaConsulta>(Abre(G::getSQLRemuneracaoVereadoes(entidade, dtIni, dtFim, "R")));

    d.totalRec = d.rec->soma(QStringLiteral("TOTALREC"));
    d.receitaTotal = d.totalRec + d.perdaFUNDEB;
    d.totalDespesa = d.desp->soma(QStringLiteral("TOTALLIQ"));
    d.totalRestos = d.restos->soma(QStringLiteral("TOTALLIQ"));
    d.totalRemuneracao = d.totalDespesa + d.totalRestos;
    d.limite = (d.receitaTotal * Decimal::fromScaled(5, 2)).rounded(2);
    d.percentual = Percentual(d.totalRemuneracao, d.receitaTotal);
    totalRec = d.totalRec;
    perdaFUNDEB = d.perdaFUNDEB;
    totalDespesa = d.totalDespesa;
    totalRestos = d.totalRestos;
    return d;
}

report::Report TdmRelOutros::RelatorioAnexo5(const ParametrosAnexo5& p, int habitantes)
{
    const DadosAnexo5 d = CalculaAnexo5(p, habitantes);
    report::Report r = NovoRelatorio(Cabecalho(QStringLiteral("ANEXO V - LIMITE DE REMUNERAÇÃO DOS VEREADORES")));
    AdicionaSecao(r, {QStringLiteral("VERIFICAÇÃO DO LIMITE LEGAL CONFORME DISPOSTO NO INCISO VI DO ARTIGO 29 DA CF"),
                      {{QStringLiteral("Mês"), QStringLiteral("MES"), 29.3, false},
                       {QStringLiteral("Subsídio Dep. Estadual RS (A)"), QStringLiteral("SUBS_DEP_ESTADUAL"), 42.0, true},
                       {QStringLiteral("Subsídio Máximo Vereador (B)\n") + d.faixa.legenda,
                        QStringLiteral("SUBS_MAX_VEREADOR"), 42.0, true},
                       {QStringLiteral("Subsídio Fixado - Vereador / 13º\nsubsídio (C)"),
                        QStringLiteral("SUBS_FIX_VEREADOR"), 42.0, true},
                       {QStringLiteral("Excesso ao Subsídio Máximo (D)\n[C > B]"), QStringLiteral("EXCESSO_SUBS_MAX"),
                        42.0, true}},
                      d.tabelaMeses,
                      {},
                      {},
                      {},
                      true});
    AdicionaSecao(r, {QStringLiteral("RECEITA DO MUNICÍPIO - BASE DE CÁLCULO DO INCISO VII DO ARTIGO 29 DA CF"),
                      TresColunas({QStringLiteral("Código da Receita"), QStringLiteral("Nome da Receita"),
                                   QStringLiteral("Valor Arrecadado")},
                                  {QStringLiteral("CODRE"), QStringLiteral("NOMRE"), QStringLiteral("TOTALREC")}),
                      d.rec,
                      {{QStringLiteral("SUBTOTAL"), shell::FormataValorRelatorio(d.totalRec), QStringLiteral("subtotalReceita")},
                       {QStringLiteral("(+) Perda com o FUNDEB"), shell::FormataValorRelatorio(d.perdaFUNDEB),
                        QStringLiteral("perdaFundeb")},
                       {QStringLiteral("TOTAL I - RECEITA TOTAL DO MUNICÍPIO"), shell::FormataValorRelatorio(d.receitaTotal),
                        QStringLiteral("totalI"), true}},
                      QStringLiteral("TIPO"),
                      QStringLiteral("TIPO_TITULO")});
    const QList<ColunaSecao> colPag =
        TresColunas({QStringLiteral("Natureza da Despesa"), QStringLiteral("Especificação"),
                     QStringLiteral("Valor Liquidado")},
                    {QStringLiteral("CATECSUB"), QStringLiteral("NOME"), QStringLiteral("TOTALLIQ")});
    AdicionaSecao(r, {QStringLiteral("REMUNERAÇÃO DOS VEREADORES"), colPag, d.desp,
                      {{QStringLiteral("TOTAL II - CONTAS DE DESPESA"), shell::FormataValorRelatorio(d.totalDespesa),
                        QStringLiteral("totalII"), true}}});
    AdicionaSecao(
        r, {QStringLiteral("RESTOS A PAGAR NÃO PROCESSADOS"), colPag, d.restos,
            {{QStringLiteral("TOTAL III - RESTOS A PAGAR NÃO PROCESSADOS"), shell::FormataValorRelatorio(d.totalRestos),
              QStringLiteral("totalIII"), true},
             {QStringLiteral("TOTAL DA REMUNERAÇÃO DOS VEREADORES (II + III)"), shell::FormataValorRelatorio(d.totalRemuneracao),
              QStringLiteral("totalRemuneracao"), true}}});
    AdicionaSecao(
        r, {QStringLiteral("VERIFICAÇÃO DO LIMITE LEGAL CONFORME DISPOSTO NO INCISO VII DO ARTIGO 29 DA CF"),
            TresColunas({QString(), QStringLiteral("Descrição"), QStringLiteral("Valor")}, {}),
            nullptr,
            {{QStringLiteral("Receita Total do Município"), shell::FormataValorRelatorio(d.receitaTotal), QStringLiteral("receitaTotal")},
             {QStringLiteral("Limite Legal - inciso VII do art. 29 da Constituição Federal (5% s/ Receita Total do "
                             "Município) "),
              shell::FormataValorRelatorio(d.limite), QStringLiteral("limite")},
             {QStringLiteral("Total da Remuneração dos Vereadores"), shell::FormataValorRelatorio(d.totalRemuneracao),
              QStringLiteral("remuneracao")},
             {QStringLiteral("Percentual Total da Remuneração de Vereadores sobre a Receita Total do Município"),
              FormataPercentual(d.percentual), QStringLiteral("percentual"), true}},
            {},
            {},
            true});
    return r;
}

void TdmRelOutros::imprimeAnexo5(const ParametrosAnexo5& p, int habitantes, report::ReportViewer& viewer)
{
    report::Report r = RelatorioAnexo5(p, habitantes);
    shell::ImprimeRelatorio(r, viewer);
}

} // namespace volda::anexos
