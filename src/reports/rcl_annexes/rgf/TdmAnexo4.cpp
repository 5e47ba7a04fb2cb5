#include "reports/rcl_annexes/rgf/TdmAnexo4.h"

#include "platform/report/TableRowSource.h"
#include "reports/rcl_annexes/consultas/ArgumentosRelatorio.h"
#include "reports/rcl_annexes/consultas/TabelaConsulta.h"
#include "reports/rcl_annexes/consultas/TdmGeralVOLDA.h"
#include "reports/rcl_annexes/rgf/SecaoAgrupada.h"
#include "shell/funcoes/FuncoesNumero.h"

namespace volda::anexos {

namespace {

const QString kTitulo = QStringLiteral("ANEXO IV - RECEITAS DE OPERAÇÕES DE CRÉDITO E DESPESAS DE CAPITAL");

const QString kLiquidacoes = QStringLiteral(
    " FROM VIEWLIQ A"
    " INNER JOIN DESPES C ON C.PKEMP = A.PKEMP"
    " INNER JOIN DESDIS B ON B.FICHA = C.FICHA"
    " WHERE B.EXTRA = 'N' AND A.DATAE BETWEEN :INI AND :FIM ");

const QString kCatalogo = QStringLiteral(
    " FROM TABCATEC D"
    " INNER JOIN TABCATEC_SUB E ON E.CATEGORIA = D.CATEGORIA AND E.GRUPO = D.GRUPO"
    " AND E.MODALIDADE = D.MODALIDADE AND E.ELEMENTO = D.ELEMENTO AND E.DESDOBRO = D.DESDOBRO ");

// The period bound, and the entity when one was typed.
ConsultaRelatorio consulta(const ModuloRelatorio& m, QString* filtroEntidade)
{
    const PeriodoRelatorio p = PeriodoInformado(m.dtIni, m.dtFim);
    ConsultaRelatorio c;
    c.parametros = {{QStringLiteral("INI"), p.inicio}, {QStringLiteral("FIM"), p.fim}};
    *filtroEntidade = TdmGeralVOLDA::getFiltroEntidade(QStringLiteral("B"), m.entidade, c);
    return c;
}

} // namespace

DadosAnexo4 TdmAnexo4::CalculaAnexo4()
{
    DadosAnexo4 d;
    QString ent;

    // The capital expenditure is one sum for the period: computed once and
    // shown on one line, under the first catalogue row of the category.
    ConsultaRelatorio capital = consulta(*this, &ent);
    capital.sql = QStringLiteral("SELECT COALESCE(SUM(A.VADEM), 0) AS VALOR") + kLiquidacoes + ent
                  + QStringLiteral(" AND COALESCE(SUBSTRING(C.CATEC_ANT FROM 1 FOR 1), C.CATEGORIA) = '4'");
    d.despesaCapital = Valor(Abre(capital));

    ConsultaRelatorio linha;
    linha.sql = QStringLiteral("SELECT FIRST 1 E.CATECSUB AS CATEC, E.NOME") + kCatalogo
                + QStringLiteral(" WHERE D.CATEGORIA = '4' AND D.GRUPO = '0' ORDER BY E.CATECSUB");
    const TabelaConsulta catalogo = Abre(linha);
    const bool temLinha = catalogo.linhas() > 0;

    ConsultaRelatorio deducoes = consulta(*this, &ent);
    deducoes.sql = QStringLiteral("SELECT E.CATECSUB AS CATEC, E.NOME, COALESCE((SELECT SUM(A.VADEM) * -1")
                   + kLiquidacoes + ent
                   + QStringLiteral(" AND COALESCE(C.CATEC_ANT, C.CATEC) = D.CATEC AND C.SUBDESDOBRO = E.SUBDESDOBRO"
                                    "), 0) AS VALORLIQ")
                   + kCatalogo
                   + QStringLiteral(" WHERE ((D.CATEC = '4.5.90.66.01') OR (D.CATEC = '4.5.90.66.02'))"
                                    " AND (E.SUBDESDOBRO LIKE '01%') ORDER BY 1");
    const TabelaConsulta ded = Abre(deducoes);

    d.despesas = std::make_shared<report::TableRowSource>();
    d.despesas->append({{QStringLiteral("GRUPO"), QStringLiteral("1")},
                        {QStringLiteral("TIPO"), QStringLiteral("Despesas de Capital")},
                        {QStringLiteral("CATEC"), temLinha ? catalogo.valor(0, QStringLiteral("CATEC")).toString()
                                                           : QStringLiteral("4.0.00.00.00")},
                        {QStringLiteral("NOME"), temLinha ? catalogo.valor(0, QStringLiteral("NOME")).toString()
                                                          : QStringLiteral("DESPESAS DE CAPITAL")},
                        {QStringLiteral("VALORLIQ"), d.despesaCapital.toString()}});
    for (int i = 0; i < ded.linhas(); ++i)
        d.despesas->append({{QStringLiteral("GRUPO"), QStringLiteral("1")},
                            {QStringLiteral("TIPO"), QStringLiteral("Deduções")},
                            {QStringLiteral("CATEC"), ded.valor(i, QStringLiteral("CATEC")).toString()},
                            {QStringLiteral("NOME"), ded.valor(i, QStringLiteral("NOME")).toString()},
                            {QStringLiteral("VALORLIQ"), ded.valor(i, QStringLiteral("VALORLIQ")).toDecimal().toString()}});
    d.deducoes = ded.soma(QStringLiteral("VALORLIQ")).rescaled(2);

    d.receitas = std::make_shared<TabelaConsulta>(
        Abre(TdmGeralVOLDA::getSQLReceita_Anexos(entidade, dtIni, dtFim, ModoAnexo::OC)));
    d.totalI = d.despesaCapital + d.deducoes;
    d.totalII = d.receitas->soma(QStringLiteral("TOTALREC")).rescaled(2);
    const Decimal excesso = d.totalII - d.totalI;
    d.excesso = excesso.sign() > 0 ? excesso : Decimal::fromScaled(0, 2);
    totalDespCapital = d.totalI;
    return d;
}

report::Report TdmAnexo4::RelatorioAnexo4()
{
    const DadosAnexo4 d = CalculaAnexo4();
    // An entity without capital spending or credit operations (the pension
    // fund) has nothing to show: not a page of zeros.
    if (d.despesaCapital.isZero() && d.deducoes.isZero() && !d.receitas->temValor(QStringLiteral("TOTALREC")))
        SemValores(QStringLiteral("Anexo IV - Operações de Crédito e Despesas de Capital"));
    report::Report r = NovoRelatorio(Cabecalho(kTitulo));
    SecaoAgrupada desp;
    desp.titulo = QStringLiteral("TOTAL DAS DESPESAS DE CAPITAL");
    desp.colunas = TresColunas({QStringLiteral("Natureza"), QStringLiteral("Descrição"), QStringLiteral("Valor Liquidado")},
                               {QStringLiteral("CATEC"), QStringLiteral("NOME"), QStringLiteral("VALORLIQ")});
    desp.dados = d.despesas;
    GrupoSecao grupo;
    grupo.campo = QStringLiteral("GRUPO");
    grupo.legendas = true;
    grupo.rotuloRodape = QStringLiteral("TOTAL I");
    grupo.nomeSoma = QStringLiteral("totalI");
    GrupoSecao tipo;
    tipo.campo = QStringLiteral("TIPO");
    tipo.camposTitulo = {QStringLiteral("TIPO")};
    tipo.rotuloRodape = QStringLiteral("SUBTOTAL");
    tipo.nomeSoma = QStringLiteral("subtotal");
    desp.grupos = {grupo, tipo};
    AdicionaSecaoAgrupada(r, desp);

    SecaoAgrupada rec;
    rec.titulo = QStringLiteral("RECEITA DE OPERAÇÕES DE CRÉDITO");
    rec.colunas = TresColunas({QStringLiteral("Código da Receita"), QStringLiteral("Nome da Receita"),
                               QStringLiteral("Valor Arrecadado")},
                              {QStringLiteral("CODRE"), QStringLiteral("NOMRE"), QStringLiteral("TOTALREC")});
    rec.dados = d.receitas;
    GrupoSecao grupoRec;
    grupoRec.campo = QStringLiteral("GRUPO");
    grupoRec.legendas = true;
    grupoRec.rotuloRodape = QStringLiteral("TOTAL II");
    grupoRec.nomeSoma = QStringLiteral("totalII");
    rec.grupos = {grupoRec};
    // Without revenue rows no group footer prints its total: TOTAL II 0,00.
    if (d.receitas->linhas() == 0)
        rec.totais << LinhaTotal{QStringLiteral("TOTAL II"), shell::FormataValorRelatorio(d.totalII),
                                 QStringLiteral("totalIIVazio"), true};
    rec.totais << LinhaTotal{QStringLiteral("Operações de Crédito que excederam as despesas de capital"),
                             shell::FormataValorRelatorio(d.excesso), QStringLiteral("excesso"), true};
    AdicionaSecaoAgrupada(r, rec);
    return r;
}

void TdmAnexo4::imprimeAnexo4(report::ReportViewer& viewer)
{
    RelatorioAnexo4().print(viewer);
}

} // namespace volda::anexos
