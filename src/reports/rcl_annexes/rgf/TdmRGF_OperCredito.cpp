#include "reports/rcl_annexes/rgf/TdmRGF_OperCredito.h"

#include <QDate>

#include "reports/rcl_annexes/consultas/ConsultaRelatorio.h"
#include "reports/rcl_annexes/consultas/ErroRelatorio.h"
#include "reports/rcl_annexes/consultas/TabelaConsulta.h"
#include "reports/rcl_annexes/consultas/TdmGeralVOLDA.h"
#include "reports/rcl_annexes/rgf/SecaoAgrupada.h"
#include "reports/rcl_annexes/rgf/TdmRGF_Garantia.h"
#include "shell/funcoes/FuncoesNumero.h"

namespace volda::anexos {

namespace {

// The revenue and deduction postings of the report SQL builders, with
// X, the third-level heading of the origin Z.
const QString kNivel3 = QStringLiteral(" INNER JOIN RECTAB X ON X.CODRE = Z.N3 ");

const QString kNaoDeducao = QStringLiteral("(B.CODRE NOT LIKE '9%')");
const QString kSemRestituicao = QStringLiteral("((B.CODRE NOT LIKE '999%') AND (B.CODRE NOT LIKE '95%'))");
const QString kDeducaoBase =
    QStringLiteral("((B.CODRE LIKE '9%') AND (B.CODRE NOT LIKE '999%') AND (B.CODRE NOT LIKE '95%'))");

enum class Forma { Receita, Deducao };

struct ParteReceita {
    int grupo;
    int tipo;
    Forma forma;
    bool negativa;          // "(-) " before the name and the amount negated
    QString condicaoCodigo;
    QString condicaoOrigem;
};

QString origem(const char* prefixo, bool menosRefinanciamento)
{
    const QString p = QString::fromLatin1(prefixo);
    const QString como = QStringLiteral("(Z.CODRENUMERO LIKE '") + p + QStringLiteral("%')");
    if (!menosRefinanciamento)
        return como;
    return QStringLiteral("(") + como + QStringLiteral(" AND (Z.CODRENUMERO NOT LIKE '") + p
           + QStringLiteral("8015%') AND (Z.CODRENUMERO NOT LIKE '") + p + QStringLiteral("8016%'))");
}

// Refinancing of the group's debt: shown negated.
QString refinanciamento(const char* prefixo)
{
    const QString p = QString::fromLatin1(prefixo);
    return QStringLiteral("((Z.CODRENUMERO LIKE '") + p + QStringLiteral("8015%') OR (Z.CODRENUMERO LIKE '") + p
           + QStringLiteral("8016%'))");
}

QString selectParte(const ParteReceita& p, const QString& conjunto, bool comNomeGrupo)
{
    const QString codigo = p.forma == Forma::Deducao ? QStringLiteral("'9' || W.CODRE") : QStringLiteral("B.CODRE");
    const QString nome = p.negativa ? QStringLiteral("'(-) ' || C.NOMRE") : QStringLiteral("C.NOMRE");
    const QString valor = p.negativa ? QStringLiteral("SUM(A.VAREC) * -1") : QStringLiteral("SUM(A.VAREC)");
    QString colunas = QStringLiteral("SELECT %1 AS GRUPO, %2 AS TIPO, ").arg(p.grupo).arg(p.tipo);
    if (comNomeGrupo)
        colunas += QStringLiteral("CAST('%1' AS VARCHAR(20)) AS NOMEGRUPO, ")
                       .arg(p.grupo == 1 ? QStringLiteral("INTERNAS") : QStringLiteral("EXTERNAS"));
    colunas += QStringLiteral("CAST(%1 AS VARCHAR(30)) AS CODRE, CAST(%2 AS VARCHAR(160)) AS NOMRE").arg(codigo, nome);
    if (comNomeGrupo)
        colunas += QStringLiteral(", X.NOMRE AS NOMEGRUPO1");
    colunas += QStringLiteral(", %1 AS TOTALREC").arg(valor);
    const int agrupadas = comNomeGrupo ? 6 : 4;
    QStringList grupos;
    for (int i = 1; i <= agrupadas; ++i)
        grupos << QString::number(i);
    return colunas + (p.forma == Forma::Deducao ? TdmGeralVOLDA::FormaDeducao() : TdmGeralVOLDA::FormaReceita()) + kNivel3
           + QStringLiteral(" WHERE A.DTLAN BETWEEN :INI AND :FIM AND B.EMPRESA") + conjunto
           + QStringLiteral(" AND B.EXTRA = 'N' AND C.TIPO = 'A' AND ") + p.condicaoCodigo + QStringLiteral(" AND ")
           + p.condicaoOrigem + QStringLiteral(" GROUP BY ") + grupos.join(QStringLiteral(", "));
}

ConsultaRelatorio periodo(int ano)
{
    ConsultaRelatorio c;
    c.parametros = {{QStringLiteral("INI"), QDate(ano, 1, 1)}, {QStringLiteral("FIM"), QDate(ano, 12, 31)}};
    return c;
}

ConsultaRelatorio patrimoniais(int ano, const QString& conjunto, const QStringList& prefixos)
{
    QStringList termos;
    for (const QString& p : prefixos)
        termos << QStringLiteral("(A.BALCO LIKE '%1%')").arg(p);
    ConsultaRelatorio c = periodo(ano);
    c.sql = QStringLiteral("SELECT B.BALCO, B.TITCO, SUM(A.CREDI - A.DEBIT) AS VALOR"
                           " FROM CONDIA_TCE A INNER JOIN CONPLA_TCE B ON B.BALCO = A.BALCO"
                           " WHERE A.DATAE BETWEEN :INI AND :FIM AND A.UG")
            + conjunto + QStringLiteral(" AND (") + termos.join(QStringLiteral(" OR "))
            + QStringLiteral(") GROUP BY 1, 2 ORDER BY 1");
    return c;
}

QList<ColunaSecao> colunasReceita()
{
    return TresColunas({QStringLiteral("CÓD. CONTA"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("VALOR CONTÁBIL")},
                       {QStringLiteral("CODRE"), QStringLiteral("NOMRE"), QStringLiteral("TOTALREC")});
}

QList<ColunaSecao> colunasPatrimoniais()
{
    return TresColunas({QStringLiteral("CÓD. CONTA"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("VALOR CONTÁBIL")},
                       {QStringLiteral("BALCO"), QStringLiteral("TITCO"), QStringLiteral("VALOR")});
}

} // namespace

DadosOperCredito TdmRGF_OperCredito::Calcula(int escopo)
{
    const int ano = AnoExercicio();
    const EscopoEntidade e = EscopoDoIndice(escopo);
    const QString conjunto = ConjuntoEntidades(e);
    DadosOperCredito d;
    d.rotulo = RotuloEntidade(e);

    const ParteReceita partes[] = {
        {1, 1, Forma::Receita, false, kNaoDeducao, origem("211", true)},
        {1, 2, Forma::Receita, true, kSemRestituicao, refinanciamento("211")},
        {1, 3, Forma::Deducao, false, kDeducaoBase, origem("211", true)},
        {2, 1, Forma::Receita, false, kNaoDeducao, origem("212", true)},
        {2, 2, Forma::Receita, true, kSemRestituicao, refinanciamento("212")},
        {2, 3, Forma::Deducao, false, kDeducaoBase, origem("212", true)},
    };
    QStringList sql;
    for (const ParteReceita& p : partes)
        sql << selectParte(p, conjunto, true);
    ConsultaRelatorio operCred = periodo(ano);
    operCred.sql = sql.join(QStringLiteral(" UNION ")) + QStringLiteral(" ORDER BY 1, 2, 4");
    d.operCred = std::make_shared<TabelaConsulta>(Abre(operCred));

    const QString outrasOrigens =
        QStringLiteral("((Z.CODRENUMERO LIKE '2118016%') OR (Z.CODRENUMERO LIKE '2128016%'))");
    ConsultaRelatorio outros = periodo(ano);
    outros.sql = selectParte({1, 1, Forma::Receita, false, kNaoDeducao, outrasOrigens}, conjunto, false)
                 + QStringLiteral(" UNION ")
                 + selectParte({1, 2, Forma::Deducao, false, kDeducaoBase, outrasOrigens}, conjunto, false)
                 + QStringLiteral(" ORDER BY 1, 2, 3");
    d.operCredOutros = std::make_shared<TabelaConsulta>(Abre(outros));

    d.patri = std::make_shared<TabelaConsulta>(Abre(patrimoniais(
        ano, conjunto,
        {QStringLiteral("212110205"), QStringLiteral("8536"), QStringLiteral("89311"), QStringLiteral("89312"),
         QStringLiteral("89313"), QStringLiteral("89321"), QStringLiteral("89322"), QStringLiteral("89323"),
         QStringLiteral("8934")})));
    d.patriOutros = std::make_shared<TabelaConsulta>(Abre(patrimoniais(
        ano, conjunto, {QStringLiteral("8933101"), QStringLiteral("8933102"), QStringLiteral("8933103")})));

    // Total I adds both groups: with internal and external operations the
    // limit counts them all.
    d.totalInternas = SomaDoGrupo(*d.operCred, QStringLiteral("TOTALREC"), 1);
    d.totalExternas = SomaDoGrupo(*d.operCred, QStringLiteral("TOTALREC"), 2);
    d.totalOperCred = d.totalInternas + d.totalExternas;
    d.totalContasPatrim = d.patri->soma(QStringLiteral("VALOR")).rescaled(2);
    d.varTotalOperCred = d.totalOperCred + d.totalContasPatrim;
    Decimal aro = Decimal::fromScaled(0, 2);
    for (int i = 0; i < d.patri->linhas(); ++i)
        if (d.patri->valor(i, QStringLiteral("BALCO")).toString().remove(u'.').startsWith(QLatin1String("212110205")))
            aro = aro + d.patri->valor(i, QStringLiteral("VALOR")).toDecimal();
    d.totalARO = aro.rescaled(2);
    d.totalPatriOutros = d.patriOutros->soma(QStringLiteral("VALOR")).rescaled(2);
    d.totalOperCredOutros = d.operCredOutros->soma(QStringLiteral("TOTALREC")).rescaled(2);
    d.varTotalOutros = d.totalPatriOutros + d.totalOperCredOutros;
    return d;
}

bool TdmRGF_OperCredito::TemValores(int escopo)
{
    const DadosOperCredito d = Calcula(escopo);
    return d.operCred->temValor(QStringLiteral("TOTALREC")) || d.operCredOutros->temValor(QStringLiteral("TOTALREC"))
        || d.patri->temValor(QStringLiteral("VALOR")) || d.patriOutros->temValor(QStringLiteral("VALOR"));
}

report::Report TdmRGF_OperCredito::Relatorio(int escopo)
{
    const DadosOperCredito d = Calcula(escopo);
    report::Report r =
        NovoRelatorio(Cabecalho(QStringLiteral("ANEXO VI - DEMONSTRATIVO DAS OPERAÇÕES DE CRÉDITO"), d.rotulo));
    const auto valor = [](const Decimal& v) { return shell::FormataValorRelatorio(v); };

    SecaoAgrupada receita;
    receita.titulo = QStringLiteral("OPERAÇÕES DE CRÉDITO");
    receita.colunas = colunasReceita();
    receita.dados = d.operCred;
    GrupoSecao g;
    g.campo = QStringLiteral("GRUPO");
    g.camposTitulo = {QStringLiteral("NOMEGRUPO"), QStringLiteral("NOMEGRUPO1")};
    g.legendas = true;
    g.rotuloRodape = QStringLiteral("I - TOTAL DAS CONTAS DE RECEITA");
    g.nomeSoma = QStringLiteral("totalGrupoReceita");
    receita.grupos = {g};
    if (d.operCred->linhas() == 0)
        receita.totais = {{QStringLiteral("I - TOTAL DAS CONTAS DE RECEITA"), valor(d.totalOperCred),
                           QStringLiteral("totalI")}};
    AdicionaSecaoAgrupada(r, receita);

    SecaoAgrupada patri;
    patri.titulo = QStringLiteral("CONTAS PATRIMONIAIS");
    patri.colunas = colunasPatrimoniais();
    patri.dados = d.patri;
    patri.totais = {
        {QStringLiteral("II - TOTAL DAS CONTAS PATRIMONIAIS"), valor(d.totalContasPatrim), QStringLiteral("totalII")},
        {QStringLiteral("III - TOTAL DAS OPERAÇÕES DE CRÉDITO, PARA FINS DA APURAÇÃO DO CUMPRIMENTO DO LIMITE (I + II)"),
         valor(d.varTotalOperCred), QStringLiteral("varTotalOperCred"), true},
        {QStringLiteral("IV - TOTAL DAS OPERAÇÕES DE CRÉDITO POR ANTECIPAÇÃO DA RECEITA ORÇAMENTÁRIA - ARO, PARA "
                        "FINS DA APURAÇÃO DO CUMPRIMENTO DO LIMITE"),
         valor(d.totalARO), QStringLiteral("varARO"), true},
    };
    AdicionaSecaoAgrupada(r, patri);

    SecaoAgrupada outrosPatri;
    outrosPatri.titulo = QStringLiteral("OUTRAS OPERAÇÕES QUE INTEGRAM A DÍVIDA CONSOLIDADA");
    outrosPatri.subtitulo = QStringLiteral("CONTAS PATRIMONIAIS");
    outrosPatri.colunas = colunasPatrimoniais();
    outrosPatri.dados = d.patriOutros;
    outrosPatri.totais = {
        {QStringLiteral("V - TOTAL DAS CONTAS PATRIMONIAIS"), valor(d.totalPatriOutros), QStringLiteral("totalV")}};
    AdicionaSecaoAgrupada(r, outrosPatri);

    SecaoAgrupada outrosRec;
    outrosRec.titulo = QStringLiteral("CONTAS DE RECEITA");
    outrosRec.colunas = colunasReceita();
    outrosRec.dados = d.operCredOutros;
    outrosRec.totais = {
        {QStringLiteral("VI - TOTAL DAS CONTAS DE RECEITA"), valor(d.totalOperCredOutros), QStringLiteral("totalVI")},
        {QStringLiteral("VII - OUTRAS OPERAÇÕES QUE INTEGRAM A DÍVIDA CONSOLIDADA (V + VI)"), valor(d.varTotalOutros),
         QStringLiteral("varTotalOutros"), true},
        {QStringLiteral("Nota: o total I que integra o total III soma as operações internas e as externas."),
         QString(), QStringLiteral("nota")},
    };
    AdicionaSecaoAgrupada(r, outrosRec);
    return r;
}

void TdmRGF_OperCredito::imprimir(int escopo, report::ReportViewer& viewer)
{
    Relatorio(escopo).print(viewer);
}

} // namespace volda::anexos
