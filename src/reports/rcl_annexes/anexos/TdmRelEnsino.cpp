#include "reports/rcl_annexes/anexos/TdmRelEnsino.h"

#include "platform/db/Connection.h"
#include "reports/annex/ComumAnexos.h"
#include "reports/rcl_annexes/anexos/FormatoValor.h"
#include "shell/funcoes/FuncoesNumero.h"
#include "reports/rcl_annexes/anexos/MontaRelatorio.h"
#include "reports/rcl_annexes/consultas/ArgumentosRelatorio.h"
#include "reports/rcl_annexes/consultas/ErroRelatorio.h"
#include "reports/rcl_annexes/consultas/TabelaConsulta.h"
#include "reports/rcl_annexes/consultas/TdmGeralVOLDA.h"
#include "shell/basedados/ImprimeRelatorio.h"

namespace volda::anexos {

namespace {

using G = TdmGeralVOLDA;

std::shared_ptr<TabelaConsulta> partilha(TabelaConsulta t)
{
    return std::make_shared<TabelaConsulta>(std::move(t));
}

const Decimal kZero = Decimal::fromScaled(0, 2);

// Some figure of the shared part has a value.
bool temValores(const DadosAplicacao& d, const Decimal& retorno, const Decimal& rendimentos)
{
    return d.rec->temValor(QStringLiteral("TOTALREC")) || d.recFonte->temValor(QStringLiteral("TOTALREC"))
        || d.desp->temValor(QStringLiteral("VALORLIQ")) || !retorno.isZero() || !rendimentos.isZero();
}

QString rotuloFundeb(bool perda)
{
    return perda ? QStringLiteral("(+) Perda com o FUNDEB")
                 : QStringLiteral("(-) Despesa liquidada com recursos do PLUS do FUNDEB");
}

} // namespace

QString SemBaseAnteriorFundeb(int anterior, const QString& caminho)
{
    return reports::anexo::SemBaseAnterior(
        anterior, caminho,
        QStringLiteral("o Anexo II - FUNDEB não tem os recursos recebidos do FUNDEB em %1 nem o limite do superávit")
            .arg(anterior));
}

void TdmRelEnsino::CalculaAplicacao(ModoAnexo modo, DadosAplicacao& d)
{
    d.rec = partilha(Abre(G::getSQLReceita_Anexos(entidade, dtIni, dtFim, modo)));
    d.recFonte = partilha(Abre(G::getSQLReceitaFonte_Anexos(entidade, dtIni, dtFim, modo)));
    d.desp = partilha(Abre(G::getSQLDespesa_Anexos(entidade, dtIni, dtFim, modo)));
    retornoFundeb = Valor(Abre(G::getSQLRetornoFUNDEB(entidade, dtIni, dtFim)));
    // This statement's own yields, never those of a statement printed before.
    despLiqRendim = -Valor(Abre(G::getSQLRendimentos_Anexos(entidade, dtIni, dtFim, modo)));

    d.subtotalReceita = d.rec->soma(QStringLiteral("TOTALREC"));
    d.baseVinculada = d.rec->soma(QStringLiteral("PERC")).rounded(2);
    d.totalFonte = d.recFonte->soma(QStringLiteral("TOTALREC"));
    d.subtotal1 = d.desp->soma(QStringLiteral("VALORLIQ"));
    d.linhaFundeb = -retornoFundeb;
    d.perdaFundeb = retornoFundeb.sign() < 0;
    d.subtotal2 = d.subtotal1 + d.linhaFundeb;
    d.linhaRendimentos = despLiqRendim;
    d.subtotal3 = d.subtotal2 + d.linhaRendimentos;
    d.percentual = Percentual(d.subtotal3, d.subtotalReceita);
}

DadosAnexo1 TdmRelEnsino::CalculaAnexo1()
{
    DadosAnexo1 d;
    CalculaAplicacao(ModoAnexo::E, d);
    totalRecAnexo1 = d.subtotalReceita;
    return d;
}

DadosAnexo2 TdmRelEnsino::CalculaAnexo2()
{
    DadosAnexo2 d;
    d.regra = RegraFundebDoExercicio(PeriodoInformado(dtIni, dtFim).ano());
    CalculaAplicacao(ModoAnexo::F, d);
    d.rec60 = partilha(Abre(G::getSQLReceita_Anexos(entidade, dtIni, dtFim, ModoAnexo::F60)));
    d.desp60 = partilha(Abre(G::getSQLDespesa_Anexos(entidade, dtIni, dtFim, ModoAnexo::F60)));

    // Last year's FUNDEB receipts, balance and yields come from last year's
    // database (the same one that was tried); without it they are unknown,
    // never 0, and the statement is refused.
    despLiqRendimANT = kZero;
    retornoFundebANT = kZero;
    const int anterior = ano.toInt() - 1;
    if (anterior > 0) {
        std::unique_ptr<db::Connection> base = m_amb.abreExercicio ? m_amb.abreExercicio(anterior) : nullptr;
        if (!base)
            throw ErroRelatorio(SemBaseAnteriorFundeb(anterior, m_amb.localExercicio ? m_amb.localExercicio(anterior)
                                                                                      : QString()));
        const QString ini = QStringLiteral("01.01.%1").arg(anterior);
        const QString fim = QStringLiteral("31.12.%1").arg(anterior);
        const Decimal v = Valor(TabelaConsulta::abre(*base, G::getSQLRetornoFUNDEB(entidade, ini, fim)));
        retornoFundebANT = v.sign() > 0 ? v : kZero;
        despLiqRendimANT =
            Valor(TabelaConsulta::abre(*base, G::getSQLRendimentos_Anexos(entidade, ini, fim, ModoAnexo::F)));
        d.recebidoAnt = Valor(TabelaConsulta::abre(*base, G::getSQLRecebidoFUNDEB(entidade, ini, fim)));
        d.exercicioAnteriorLido = true;
        base->close();
    }
    d.despSuperavit = partilha(Abre(G::getSQLDespesa_Anexos(entidade, dtIni, dtFim, ModoAnexo::F60_1)));

    d.totalIV = d.rec60->soma(QStringLiteral("TOTALREC"));
    d.base60 = d.rec60->soma(QStringLiteral("PERC")).rounded(2);
    d.totalV = d.desp60->soma(QStringLiteral("VALORLIQ"));
    d.percentualV = Percentual(d.totalV, d.totalIV);
    d.rendimentosAnt = -despLiqRendimANT;
    d.plusAnt = retornoFundebANT;
    d.totalVI = d.rendimentosAnt + d.plusAnt;
    // The law caps the carry at a share of what the fund paid in last year;
    // the yields and the gain above are shown, not part of it.
    d.limite5 = (d.recebidoAnt * Decimal::fromScaled(d.regra.superavitMaximo, 2)).rounded(2);
    if (d.limite5.sign() < 0)
        d.limite5 = kZero;
    d.totalVII = d.despSuperavit->soma(QStringLiteral("VALORLIQ"));
    totalRecAnexo2 = d.subtotalReceita;
    totalRecAnexo2_60 = d.totalIV;
    return d;
}

report::Report TdmRelEnsino::RelatorioAnexo1()
{
    const DadosAnexo1 d = CalculaAnexo1();
    if (!temValores(d, retornoFundeb, despLiqRendim))
        SemValores(QStringLiteral("Anexo I - Educação"));
    report::Report r =
        NovoRelatorio(Cabecalho(QStringLiteral("Anexo I - ÍNDICES CONSTITUCIONAIS REFERENTES À EDUCAÇÃO (MDE+FUNDEB)")));
    const std::array<QString, 3> colRec = {QStringLiteral("Código da Receita"), QStringLiteral("Nome da Receita"),
                                           QStringLiteral("Valor Arrecadado")};
    const std::array<QString, 3> camposRec = {QStringLiteral("CODRE"), QStringLiteral("NOMRE"),
                                              QStringLiteral("TOTALREC")};
    AdicionaSecao(r, {QStringLiteral("BASE DE CÁLCULO CONSTITUCIONAL DA RECEITA DA EDUCAÇÃO (MDE+FUNDEB), A PARTIR "
                                     "DAS CONTAS"),
                      TresColunas(colRec, camposRec), d.rec,
                      {{QStringLiteral("SUBTOTAL"), shell::FormataValorRelatorio(d.subtotalReceita), QStringLiteral("subtotalReceita")},
                       {QStringLiteral("TOTAL I - BASE DA RECEITA EDUCAÇÃO (MDE+FUNDEB) - 25% DA RECEITA AJUSTADA"),
                        shell::FormataValorRelatorio(d.baseVinculada), QStringLiteral("totalI"), true}}});
    AdicionaSecao(r, {QStringLiteral("BASE DE CÁLCULO CONSTITUCIONAL DA RECEITA DA EDUCAÇÃO (MDE+FUNDEB) A PARTIR DOS "
                                     "RECURSOS VINCULADOS"),
                      TresColunas({QStringLiteral("Código F.R."), QStringLiteral("Nome da Receita (2º Nível)"),
                       QStringLiteral("Valor Arrecadado")}, {QStringLiteral("FONCODIGO"), QStringLiteral("NOME2"), QStringLiteral("TOTALREC")}),
                      d.recFonte,
                      {{QStringLiteral("TOTAL II - BASE DA RECEITA EDUCAÇÃO (MDE+FUNDEB) - 25% DA RECEITA AJUSTADA"),
                        shell::FormataValorRelatorio(d.totalFonte), QStringLiteral("totalII"), true}}});
    AdicionaSecao(
        r, {QStringLiteral("CÁLCULO DA DESPESA CONSTITUCIONAL COM EDUCAÇÃO (MDE+FUNDEB), POR RECURSOS VINCULADOS"),
            TresColunas({QStringLiteral("Código F.R."), QStringLiteral("Subfunção"), QStringLiteral("Valor Liquidado")}, {QStringLiteral("FONCODIGO"), QStringLiteral("SUBFUNCAO"), QStringLiteral("VALORLIQ")}),
            d.desp,
            {{QStringLiteral("SUBTOTAL I"), shell::FormataValorRelatorio(d.subtotal1), QStringLiteral("subtotal1")},
             {rotuloFundeb(d.perdaFundeb), shell::FormataValorRelatorio(d.linhaFundeb), QStringLiteral("linhaFundeb")},
             {QStringLiteral("SUBTOTAL II"), shell::FormataValorRelatorio(d.subtotal2), QStringLiteral("subtotal2")},
             {QStringLiteral("(-) Despesa liquidada com rendimentos de aplicação financeira da MDE e do FUNDEB"),
              shell::FormataValorRelatorio(d.linhaRendimentos), QStringLiteral("linhaRendimentos")},
             {QStringLiteral("SUBTOTAL III"), shell::FormataValorRelatorio(d.subtotal3), QStringLiteral("subtotal3")},
             {QStringLiteral("TOTAL III - GASTOS CONSTITUCIONAIS COM EDUCAÇÃO (MDE+FUNDEB) - Valor Aplicado"),
              shell::FormataValorRelatorio(d.subtotal3), QStringLiteral("valorAplicado"), true},
             {QStringLiteral("% de Aplicação"), shell::FormataValorRelatorio(d.percentual), QStringLiteral("percentual"), true}}});
    return r;
}

report::Report TdmRelEnsino::RelatorioAnexo2()
{
    const DadosAnexo2 d = CalculaAnexo2();
    if (!temValores(d, retornoFundeb, despLiqRendim) && !d.rec60->temValor(QStringLiteral("TOTALREC"))
        && !d.desp60->temValor(QStringLiteral("VALORLIQ")) && !d.despSuperavit->temValor(QStringLiteral("VALORLIQ"))
        && d.rendimentosAnt.isZero() && d.plusAnt.isZero() && d.recebidoAnt.isZero())
        SemValores(QStringLiteral("Anexo II - FUNDEB"));
    const int anterior = ano.toInt() - 1;
    report::Report r =
        NovoRelatorio(Cabecalho(QStringLiteral("Anexo II - ÍNDICES CONSTITUCIONAIS REFERENTES AO FUNDEB")));
    const std::array<QString, 3> colRec = {QStringLiteral("Código da Receita"), QStringLiteral("Nome da Receita"),
                                           QStringLiteral("Valor Arrecadado")};
    const std::array<QString, 3> camposRec = {QStringLiteral("CODRE"), QStringLiteral("NOMRE"),
                                              QStringLiteral("TOTALREC")};
    const std::array<QString, 3> colDesp = {QStringLiteral("Código F.R."), QStringLiteral("Subfunção"),
                                            QStringLiteral("Valor Liquidado")};
    const std::array<QString, 3> camposDesp = {QStringLiteral("FONCODIGO"), QStringLiteral("SUBFUNCAO"),
                                               QStringLiteral("VALORLIQ")};
    AdicionaSecao(r, {QStringLiteral("BASE DE CÁLCULO CONSTITUCIONAL DA RECEITA DO FUNDEB, A PARTIR DAS CONTAS"),
                      TresColunas(colRec, camposRec), d.rec,
                      {{QStringLiteral("SUBTOTAL"), shell::FormataValorRelatorio(d.subtotalReceita), QStringLiteral("subtotalReceita")},
                       {QStringLiteral("TOTAL I - BASE DA RECEITA DO FUNDEB - 20% DA RECEITA AJUSTADA"),
                        shell::FormataValorRelatorio(d.baseVinculada), QStringLiteral("totalI"), true}}});
    AdicionaSecao(r, {QStringLiteral("BASE DE CÁLCULO CONSTITUCIONAL DA RECEITA DO FUNDEB A PARTIR DOS RECURSOS "
                                     "VINCULADOS"),
                      TresColunas({QStringLiteral("Código F.R."), QStringLiteral("Nome da Receita (2º Nível)"),
                       QStringLiteral("Valor Arrecadado")}, {QStringLiteral("FONCODIGO"), QStringLiteral("NOME2"), QStringLiteral("TOTALREC")}),
                      d.recFonte,
                      {{QStringLiteral("TOTAL II"), shell::FormataValorRelatorio(d.totalFonte), QStringLiteral("totalII"), true}}});
    AdicionaSecao(r, {QStringLiteral("CÁLCULO DA DESPESA CONSTITUCIONAL COM FUNDEB, POR RECURSO VINCULADO"),
                      TresColunas(colDesp, camposDesp), d.desp,
                      {{QStringLiteral("SUBTOTAL I"), shell::FormataValorRelatorio(d.subtotal1), QStringLiteral("subtotal1")},
                       {rotuloFundeb(d.perdaFundeb), shell::FormataValorRelatorio(d.linhaFundeb), QStringLiteral("linhaFundeb")},
                       {QStringLiteral("SUBTOTAL II"), shell::FormataValorRelatorio(d.subtotal2), QStringLiteral("subtotal2")},
                       {QStringLiteral("(-) Despesa liquidada com rendimentos de aplicação financeira do FUNDEB"),
                        shell::FormataValorRelatorio(d.linhaRendimentos), QStringLiteral("linhaRendimentos")},
                       {QStringLiteral("SUBTOTAL III"), shell::FormataValorRelatorio(d.subtotal3), QStringLiteral("subtotal3")},
                       {QStringLiteral("TOTAL III - GASTOS CONSTITUCIONAIS COM O FUNDEB - Valor Aplicado"),
                        shell::FormataValorRelatorio(d.subtotal3), QStringLiteral("valorAplicado"), true},
                       {QStringLiteral("% de Aplicação"), shell::FormataValorRelatorio(d.percentual), QStringLiteral("percentual"),
                        true}}});
    const QString minimo = QString::number(d.regra.minimoProfissionais);
    AdicionaSecao(r, {QStringLiteral("BASE DE CÁLCULO PARA APLICAÇÃO DOS %1% DOS RECURSOS DO FUNDEB").arg(minimo),
                      TresColunas(colRec, camposRec), d.rec60,
                      {{QStringLiteral("TOTAL IV"), shell::FormataValorRelatorio(d.totalIV), QStringLiteral("totalIV")},
                       {QStringLiteral("BASE DA RECEITA - %1% DO RETORNO DO FUNDEB").arg(minimo),
                        shell::FormataValorRelatorio(d.base60),
                        QStringLiteral("base60"), true}}});
    AdicionaSecao(r, {QStringLiteral("APLICAÇÃO DOS RECURSOS DO FUNDEB DESTINADA AO PAGAMENTO DOS PROFISSIONAIS DO "
                                     "MAGISTÉRIO - EXERCÍCIO ATUAL"),
                      TresColunas(colDesp, camposDesp), d.desp60,
                      {{QStringLiteral("TOTAL V - Valor Aplicado"), shell::FormataValorRelatorio(d.totalV), QStringLiteral("totalV"),
                        true},
                       {QStringLiteral("% de Aplicação"), shell::FormataValorRelatorio(d.percentualV), QStringLiteral("percentualV"),
                        true}}});
    AdicionaSecao(r, {QStringLiteral("BASE DE CÁLCULO DO SUPERÁVIT DO FUNDEB - EXERCÍCIO ANTERIOR"),
                      TresColunas({QString(), QStringLiteral("Descrição"), QStringLiteral("Valor Contábil")}, {QString(), QString(), QString()}),
                      nullptr,
                      {{QStringLiteral("Rendimentos do FUNDEB - Exercício de %1").arg(anterior),
                        shell::FormataValorRelatorio(d.rendimentosAnt), QStringLiteral("rendimentosAnt")},
                       {QStringLiteral("Plus do FUNDEB - Exercício de %1").arg(anterior), shell::FormataValorRelatorio(d.plusAnt),
                        QStringLiteral("plusAnt")},
                       {QStringLiteral("TOTAL VI"), shell::FormataValorRelatorio(d.totalVI), QStringLiteral("totalVI"), true},
                       {QStringLiteral("Recursos recebidos do FUNDEB - Exercício de %1").arg(anterior),
                        shell::FormataValorRelatorio(d.recebidoAnt), QStringLiteral("recebidoAnt")},
                       {QStringLiteral("LIMITE PARA APLICAÇÃO NO 1º %1 DO EXERCÍCIO SEGUINTE: %2%")
                            .arg(d.regra.quadrimestre ? QStringLiteral("QUADRIMESTRE") : QStringLiteral("TRIMESTRE"))
                            .arg(d.regra.superavitMaximo),
                        shell::FormataValorRelatorio(d.limite5), QStringLiteral("limite5"), true}}});
    AdicionaSecao(r, {QStringLiteral("DESPESAS LIQUIDADAS COM RECURSOS DO SUPERÁVIT DO FUNDEB - EXERCÍCIO ATUAL"),
                      TresColunas(colDesp, camposDesp), d.despSuperavit,
                      {{QStringLiteral("TOTAL VII"), shell::FormataValorRelatorio(d.totalVII), QStringLiteral("totalVII"), true}}});
    return r;
}

void TdmRelEnsino::imprimeAnexo1(report::ReportViewer& viewer)
{
    report::Report r = RelatorioAnexo1();
    shell::ImprimeRelatorio(r, viewer);
}

void TdmRelEnsino::imprimeAnexo2(report::ReportViewer& viewer)
{
    report::Report r = RelatorioAnexo2();
    shell::ImprimeRelatorio(r, viewer);
}

} // namespace volda::anexos
