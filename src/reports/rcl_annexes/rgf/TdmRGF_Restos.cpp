/*
 * Gathers what a set of entities owes at the end of the exercise and lays it out as RGF annex VII.
 * Calcula turns the scope index into an entity set, runs three queries over it (pension fund
 * transfers, unpaid commitments, cash by source) and returns both the rows and their totals.
 * TemValores and Relatorio each start from a fresh Calcula, so calling one after the other queries
 * the database twice; imprimir prints what Relatorio builds.
 */
#include "reports/rcl_annexes/rgf/TdmRGF_Restos.h"

#include <QDate>

#include "reports/rcl_annexes/consultas/ConsultaRelatorio.h"
#include "reports/rcl_annexes/consultas/ErroRelatorio.h"
#include "reports/rcl_annexes/consultas/TabelaConsulta.h"
#include "reports/rcl_annexes/rgf/SecaoAgrupada.h"
#include "reports/rcl_annexes/rgf/TDM_RGF_DispCaixa.h"
#include "reports/rcl_annexes/rgf/TdmRGF_Garantia.h"

namespace volda::anexos {

namespace {

// Builds one half of the transfers query, for the accounts whose BALCO starts with `prefixo`. The
// first arg() fills %1; the second fills %2, %3 and %4 in one pass with the name, the entity set
// and the prefix, so its order must follow the markers, not the parameter list. In LIKE '%4%' only
// %4 is a marker; the last % stays as the wildcard.
QString parteRepasse(int grupo, const char* nome, const char* prefixo, const QString& conjunto)
{
    // An account without movement in CONDIA_TCE has a null sum; COALESCE makes it 0, so the
    // account is still listed.
    return QStringLiteral("SELECT %1 AS GRUPO, CAST('%2' AS VARCHAR(80)) AS NOMEGRUPO, A.BALCO, A.TITCO,"
                          " COALESCE((SELECT SUM(Z.CREDI - Z.DEBIT) FROM CONDIA_TCE Z"
                          " WHERE Z.BALCO = A.BALCO AND Z.UG%3), 0) AS VALOR"
                          " FROM CONPLA_TCE A WHERE A.BALCO LIKE '%4%'")
        .arg(grupo)
        .arg(QString::fromUtf8(nome), conjunto, QString::fromLatin1(prefixo));
}

} // namespace

// The unpaid amounts by group and source, CALCULA_APAGAR read once: its
// sums per source and allocation kind, then each summed row counted in the
// processed group and in the unprocessed one where its amount is positive.
// The groups come from a fixed pair joined after the sums (an outer join
// keeps that order), so the procedure does not run once per group.
QString ConsultaRestos(const QString& conjunto)
{
    // The join doubles each SALDO row, once per group, and the sign is tested on that row before
    // the last sum. A row of RPROC 'S' with 100 processed and 0 unprocessed gives 100 under
    // EXERCICIO_ANT in group 1 and nothing in group 2. A null RPROC counts as 'N' but is summed
    // apart in SALDO: 100 under 'N' and -30 under null for one source give 100, not 70.
    return QStringLiteral(
               "WITH SALDO AS (SELECT CAST(COALESCE(B.FRC, C.FONCODIGO) AS VARCHAR(4)) AS FONCODIGO, C.RPROC,"
               " SUM(A.PROCESSADO) AS PROCESSADO, SUM(A.NPROCESSADO) AS NPROCESSADO"
               " FROM CALCULA_APAGAR(:DATA) A"
               " INNER JOIN DESPES B ON B.PKEMP = A.PKEMP"
               " INNER JOIN DESDIS C ON C.FICHA = B.FICHA"
               " WHERE (C.EXTRA = 'N' OR C.BALCO LIKE '3211%') AND C.EMPRESA%1"
               " GROUP BY 1, 2),"
               " GRUPOS AS (SELECT 1 AS GRUPO, CAST('RESTOS A PAGAR PROCESSADOS' AS VARCHAR(40)) AS NOMEGRUPO"
               " FROM RDB$DATABASE UNION ALL"
               " SELECT 2, CAST('RESTOS A PAGAR NÃO PROCESSADOS' AS VARCHAR(40)) FROM RDB$DATABASE),"
               " PARTE AS (SELECT G.GRUPO, G.NOMEGRUPO, S.FONCODIGO, S.RPROC,"
               " CASE G.GRUPO WHEN 1 THEN S.PROCESSADO ELSE S.NPROCESSADO END AS VALOR"
               " FROM SALDO S LEFT JOIN GRUPOS G ON 1 = 1),"
               " TAB AS (SELECT GRUPO, NOMEGRUPO, FONCODIGO,"
               " CASE WHEN RPROC = 'S' THEN VALOR ELSE 0 END AS EXERCICIO_ANT,"
               " CASE WHEN COALESCE(RPROC, 'N') = 'N' THEN VALOR ELSE 0 END AS EXERCICIO_ATU"
               " FROM PARTE WHERE VALOR > 0)"
               " SELECT GRUPO, NOMEGRUPO, FONCODIGO, SUM(EXERCICIO_ANT) AS EXERCICIO_ANT,"
               " SUM(EXERCICIO_ATU) AS EXERCICIO_ATU, SUM(EXERCICIO_ANT + EXERCICIO_ATU) AS TOTAL"
               " FROM TAB GROUP BY 1, 2, 3 ORDER BY 1, 3")
        .arg(conjunto);
}

DadosRestos TdmRGF_Restos::Calcula(int escopo)
{
    const int ano = AnoExercicio();
    const EscopoEntidade e = EscopoDoIndice(escopo);
    const QString conjunto = ConjuntoEntidades(e);
    DadosRestos d;
    d.rotulo = RotuloEntidade(e);

    ConsultaRelatorio repasse;
    // VALOR already sums the whole entity set for a BALCO, so an account listed more than once
    // with the same title comes out as equal rows; UNION, unlike UNION ALL, keeps one of them and
    // the group total is not multiplied.
    repasse.sql = parteRepasse(1, "OBRIGAÇÕES DE REPASSE AO RPPS - EXERCÍCIO ANTERIOR", "21142990102", conjunto)
                  + QStringLiteral(" UNION ")
                  + parteRepasse(2, "OBRIGAÇÕES DE REPASSE AO RPPS - EXERCÍCIO ATUAL", "21142990101", conjunto)
                  + QStringLiteral(" ORDER BY 1, 3");
    d.repasse = std::make_shared<TabelaConsulta>(Abre(repasse));

    ConsultaRelatorio restos;
    restos.sql = ConsultaRestos(conjunto);
    restos.parametros = {{QStringLiteral("DATA"), QDate(ano, 12, 31)}};
    d.restos = std::make_shared<TabelaConsulta>(Abre(restos));

    d.disp = std::make_shared<TabelaConsulta>(Abre(ConsultaDisponibilidade(e, true)));

    d.repasseAnterior = SomaDoGrupo(*d.repasse, QStringLiteral("VALOR"), 1);
    d.repasseAtual = SomaDoGrupo(*d.repasse, QStringLiteral("VALOR"), 2);
    d.processados = SomaDoGrupo(*d.restos, QStringLiteral("TOTAL"), 1);
    d.naoProcessados = SomaDoGrupo(*d.restos, QStringLiteral("TOTAL"), 2);
    d.disponibilidade = d.disp->soma(QStringLiteral("TOTAL")).rescaled(2);
    return d;
}

bool TdmRGF_Restos::TemValores(int escopo)
{
    const DadosRestos d = Calcula(escopo);
    return d.repasse->temValor(QStringLiteral("VALOR")) || d.restos->temValor(QStringLiteral("TOTAL"))
        || d.disp->temValor(QStringLiteral("TOTAL"));
}

report::Report TdmRGF_Restos::Relatorio(int escopo)
{
    // The sections receive only the rows and the label: the totals held in `d` are not passed on,
    // so a change to them in Calcula does not reach the printed sums.
    const DadosRestos d = Calcula(escopo);
    report::Report r =
        NovoRelatorio(Cabecalho(QStringLiteral("ANEXO VII - DEMONSTRATIVO DOS RESTOS A PAGAR"), d.rotulo));

    SecaoAgrupada repasse;
    repasse.colunas = TresColunas({QStringLiteral("CÓD. CONTA"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("VALOR CONTÁBIL")},
                                  {QStringLiteral("BALCO"), QStringLiteral("TITCO"), QStringLiteral("VALOR")});
    repasse.dados = d.repasse;
    GrupoSecao g;
    g.campo = QStringLiteral("GRUPO");
    g.camposTitulo = {QStringLiteral("NOMEGRUPO")};
    g.legendas = true;
    g.rotuloRodape = QStringLiteral("TOTAL");
    g.nomeSoma = QStringLiteral("totalRepasse");
    repasse.grupos = {g};
    AdicionaSecaoAgrupada(r, repasse);

    SecaoAgrupada restos;
    restos.colunas = {{QStringLiteral("CÓD. FONTE"), QStringLiteral("FONCODIGO"), 85.3, false},
                      {QStringLiteral("EXERCÍCIO ANTERIOR"), QStringLiteral("EXERCICIO_ANT"), 37.3, true},
                      {QStringLiteral("EXERCÍCIO ATUAL"), QStringLiteral("EXERCICIO_ATU"), 37.3, true},
                      {QStringLiteral("TOTAL"), QStringLiteral("TOTAL"), 37.4, true}};
    restos.dados = d.restos;
    // `g` is reused from the section above, so both sections break on GRUPO with NOMEGRUPO as the
    // title; only the name of the sum differs.
    g.nomeSoma = QStringLiteral("totalRestos");
    restos.grupos = {g};
    AdicionaSecaoAgrupada(r, restos);

    SecaoAgrupada disp;
    disp.titulo = QStringLiteral("DISPONIBILIDADE");
    disp.colunas = {{QStringLiteral("CÓD. FONTE"), QStringLiteral("FONCODIGO"), 160.0, false},
                    {QStringLiteral("VALOR CONTÁBIL"), QStringLiteral("TOTAL"), kLarguraRelatorio - 160.0, true}};
    disp.dados = d.disp;
    disp.rotuloSomaFinal = QStringLiteral("TOTAL");
    disp.nomeSomaFinal = QStringLiteral("totalDisponibilidade");
    AdicionaSecaoAgrupada(r, disp);
    return r;
}

void TdmRGF_Restos::imprimir(int escopo, report::ReportViewer& viewer)
{
    Relatorio(escopo).print(viewer);
}

} // namespace volda::anexos
