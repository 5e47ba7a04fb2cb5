/*
 * Builds annex IV, the net consolidated debt, from the balances of three blocks of accounts up to
 * the end of the chosen period. Calcula runs one UNION ALL query over fixed lists of account
 * prefixes, adds up each block and applies RegraDividaLiquida to the first two. Relatorio lays the
 * rows out grouped by block and hangs the net debt under block 2 and the shortfall under block 3.
 * Semestre and Combo must be set beforehand, since they give both the closing month and the line
 * in the header.
 */
#include "reports/rcl_annexes/rgf/TDMRGF_DividaConsolidada.h"

#include "platform/report/BandEvent.h"
#include "platform/report/ReportDefinition.h"
#include "reports/rcl_annexes/consultas/ConsultaRelatorio.h"
#include "reports/rcl_annexes/consultas/TabelaConsulta.h"
#include "reports/rcl_annexes/rgf/SecaoAgrupada.h"
#include "shell/funcoes/FuncoesNumero.h"

namespace volda::anexos {

namespace {

QStringList lista(std::initializer_list<const char*> codigos)
{
    QStringList l;
    for (const char* c : codigos)
        l << QString::fromLatin1(c);
    return l;
}

// "((CTA.BALCO LIKE 'p1%') OR ...)" from a list of prefixes.
QString condicao(const QStringList& prefixos)
{
    // The terms are alternatives in one WHERE, so an account that matches two prefixes still
    // counts once. The list must not be empty, or the result is (), which is not valid SQL.
    QStringList termos;
    for (const QString& p : prefixos)
        termos << QStringLiteral("(CTA.BALCO LIKE '%1%')").arg(p);
    return u'(' + termos.join(QStringLiteral(" OR ")) + u')';
}

struct Quadro {
    int numero;
    const char* titulo;
    const char* saldo;
    QString contas;
};

// The number is filled in first; the last arg call then replaces %2 to %4 in one pass, so the
// percent signs of the LIKE terms in contas are not taken as markers.
QString parte(const Quadro& q)
{
    // Each block has the same five columns, as UNION ALL requires. The balance adds up the entries
    // with a month up to :MES, leaving out entities of type 2, and HAVING drops accounts that come
    // to zero. QUADRO is a constant that later marks the group.
    return QStringLiteral("SELECT %1 AS QUADRO, CAST('%2' AS VARCHAR(80)) AS TITULO, C.BALCO, C.TITCO, %3 AS SALDO"
                          " FROM CONDIA_TCE CTA INNER JOIN CONPLA_TCE C ON C.BALCO = CTA.BALCO"
                          " WHERE CTA.UG NOT IN (SELECT Z.EMPRESA FROM TABEMPRESA Z WHERE Z.EMPRESA = CTA.UG"
                          " AND Z.TIPO IN (2)) AND (EXTRACT(MONTH FROM CTA.DATAE) <= :MES) AND %4"
                          " GROUP BY 1, 2, 3, 4 HAVING %3 <> 0")
        .arg(q.numero)
        .arg(QString::fromUtf8(q.titulo), QString::fromLatin1(q.saldo), q.contas);
}

// Liabilities grow by credit, cash and assets by debit, so each block uses the sign that makes its
// usual balance positive: credits of 1000 and debits of 300 give 700 here and -700 in kDevedores.
const char* const kCredores = "CAST(COALESCE(SUM(CTA.CREDI) - SUM(CTA.DEBIT), 0) AS NUMERIC(14,2))";
const char* const kDevedores = "CAST(COALESCE(SUM(CTA.DEBIT) - SUM(CTA.CREDI), 0) AS NUMERIC(14,2))";

} // namespace

const QStringList& ContasQuadroI()
{
    // Built once, on first use. The length of a prefix decides how much it takes in: 21221 covers
    // a whole branch, 211110402 a much narrower one.
    static const QStringList l = lista({
        "211110402", "211110502", "211210402", "211210502", "211310302", "211310402", "211410102", "2114106",
        "2114107", "211430102", "2114306", "2114307", "2114406", "2114506", "2121101", "212110201", "212110298",
        "2121103", "2121201", "2121202", "2121301", "212130201", "212130298", "2121305", "2121399", "2121401",
        "212140201", "212140298", "2121403", "2121501", "212150201", "212150298", "2121503", "21221", "21231",
        "21233", "21234", "21235", "21241", "21251", "21253", "21254", "21255", "21261", "21281", "21283", "21284",
        "21291", "213110102", "213110103", "213110302", "213110303", "213110502", "213110602", "213110702",
        "213110802", "213210102", "213210103", "213210202", "213210203", "2141112", "2141212", "2141312", "2142103",
        "2142203", "2142403", "2143103", "2143203", "2143503", "2181", "21841", "221110302", "221110402",
        "221210202", "221210302", "221310202", "221310302", "2214101", "2214102", "2214103", "221430101", "2214302",
        "22211", "2221202", "22213", "22214", "22215", "22221", "22231", "22233", "22234", "22235", "22241",
        "22251", "22253", "22254", "22255", "22261", "2228", "2229", "223110102", "223110103", "223110402",
        "223110502", "223110602", "223110702", "223111002", "223111003", "223210102", "223210103", "223210202",
        "223210203", "2241102", "2241202", "2241302", "2242101", "2242201", "2242401", "2243101", "2243201",
        "2243501", "2281", "2283", "8537",
    });
    return l;
}

const QStringList& ContasQuadroIICaixa()
{
    // 6313 also stands in ContasQuadroIV. Debits less credits here and the reverse there mean that
    // a net credit on it lowers block II and raises block IV.
    static const QStringList l =
        lista({"1111101", "1111102", "1111119", "111113", "111115", "11121", "6313", "6321", "6327"});
    return l;
}

const QStringList& ContasQuadroIIAtivos()
{
    static const QStringList l = lista({
        "1124101", "1124301", "1124401", "1124501", "1124102", "1124302", "1124402", "1124502", "1124103",
        "1124303", "1124403", "1124503", "1129103", "1129203", "1129303", "1129403", "1129503", "1141101",
        "1141102", "1141103", "1141115", "1141199", "1142", "1143", "11491", "121110301", "121110302",
        "121119903", "1211303", "1211399", "1211499", "1211599", "121140301", "121150301", "121140302",
        "121150302", "121140303", "121150303", "121140304", "121150304", "12131",
    });
    return l;
}

const QStringList& ContasQuadroIV()
{
    // These accounts carry QUADRO 3 although their title says IV, because III is the computed net
    // debt and has no rows. Their total does not enter the net debt; it is added to the shortfall.
    static const QStringList l = lista({
        "211110401", "211110403", "211110501", "211110503", "211210401", "211210403", "211210501", "211210503",
        "211310301", "211310303", "211310401", "211310403", "2114201", "2114202", "212110205", "212130205",
        "212140205", "212150205", "213110501", "213110503", "213110601", "213110603", "213110701", "213110703",
        "213110801", "213110803", "2186101", "2188101", "218810401", "218810402", "221110301", "221110303",
        "221110401", "221110403", "221210201", "221210203", "221210301", "221210303", "221310201", "221310203",
        "221310301", "221310303", "2214201", "2214202", "223110401", "223110403", "223110501", "223110503",
        "223110601", "223110603", "223110701", "223110703", "2272", "2286101", "228810401", "228810402", "6311",
        "6312", "6313", "6315", "6317",
    });
    return l;
}

int MesFinalReferencia(bool semestre, const QString& combo)
{
    // A combo other than the ones tested falls to 12, so an empty one takes in the whole year; 1
    // gives 6 for a semester and 4 for a quadrimester.
    if (semestre)
        return combo == QLatin1String("1") ? 6 : 12;
    if (combo == QLatin1String("1"))
        return 4;
    return combo == QLatin1String("2") ? 8 : 12;
}

DividaLiquida RegraDividaLiquida(const Decimal& quadroI, const Decimal& quadroII)
{
    const Decimal zero = Decimal::fromScaled(0, 2);
    // Negative cash is tested first: with debt 1000 and cash -200 the debt stays 1000 and the
    // shortfall is -200, where a plain subtraction would raise the debt to 1200. Cash 1500 gives
    // zero for both, and cash 300 gives 700 with no shortfall.
    if (quadroII.sign() < 0)
        return {quadroI, quadroII};
    if (quadroII > quadroI)
        return {zero, zero};
    return {quadroI - quadroII, zero};
}

DadosDividaConsolidada TDMRGF_DividaConsolidada::Calcula()
{
    const Quadro quadros[] = {
        {1, "I - Dívida Consolidada ou Fundada", kCredores, condicao(ContasQuadroI())},
        {2, "II - Disponibilidade de Caixa", kDevedores,
         u'(' + condicao(ContasQuadroIICaixa()) + QStringLiteral(" OR ") + condicao(ContasQuadroIIAtivos()) + u')'},
        {3, "IV - Outras Obrigações Não Integrantes da Dívida Consolidada", kCredores, condicao(ContasQuadroIV())},
    };
    ConsultaRelatorio c;
    QStringList partes;
    for (const Quadro& q : quadros)
        partes << parte(q);
    // Ordered, so that each block's rows come together under its heading.
    c.sql = partes.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1, 3");
    // A Semestre other than S is treated as a quadrimester.
    c.parametros = {{QStringLiteral("MES"), MesFinalReferencia(Semestre == QLatin1String("S"), Combo)}};

    DadosDividaConsolidada d;
    d.rotulo = m_amb.clnt1;
    d.contas = std::make_shared<TabelaConsulta>(Abre(c));
    // Indexed by QUADRO, so slot 0 stays unused.
    Decimal totais[4] = {Decimal::fromScaled(0, 2), Decimal::fromScaled(0, 2), Decimal::fromScaled(0, 2),
                         Decimal::fromScaled(0, 2)};
    for (int i = 0; i < d.contas->linhas(); ++i) {
        const int q = d.contas->valor(i, QStringLiteral("QUADRO")).toString().toInt();
        if (q >= 1 && q <= 3)
            totais[q] = totais[q] + d.contas->valor(i, QStringLiteral("SALDO")).toDecimal();
        // Set by the presence of rows, not by the total: block II may have rows that cancel out to
        // zero and still print its footer.
        d.temQuadro2 = d.temQuadro2 || q == 2;
    }
    d.totalGrupo1 = totais[1].rescaled(2);
    d.totalGrupo2 = totais[2].rescaled(2);
    d.totalGrupo3 = totais[3].rescaled(2);
    d.liquida = RegraDividaLiquida(d.totalGrupo1, d.totalGrupo2);
    return d;
}

report::Report TDMRGF_DividaConsolidada::Relatorio()
{
    const DadosDividaConsolidada d = Calcula();
    const QString linha = QStringLiteral("%1 de Referência: %2")
                              .arg(Semestre == QLatin1String("S") ? QStringLiteral("Semestre")
                                                                  : QStringLiteral("Quadrimestre"),
                                   Combo);
    report::Report r = NovoRelatorio(
        Cabecalho(QStringLiteral("ANEXO IV - DEMONSTRATIVO DA DÍVIDA CONSOLIDADA LÍQUIDA"), d.rotulo, linha));
    SecaoAgrupada s;
    s.colunas = TresColunas({QStringLiteral("CONTA CONTÁBIL"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("VALOR CONTÁBIL")},
                            {QStringLiteral("BALCO"), QStringLiteral("TITCO"), QStringLiteral("SALDO")});
    s.dados = d.contas;
    GrupoSecao g;
    g.campo = QStringLiteral("QUADRO");
    g.prefixo = QStringLiteral("GRUPO: ");
    g.camposTitulo = {QStringLiteral("TITULO")};
    g.somaNoCabecalho = true;
    g.legendas = true;
    g.rotuloRodape = QStringLiteral("TOTAL GRUPO: ");
    g.campoRodape = QStringLiteral("TITULO");
    g.nomeSoma = QStringLiteral("totalGrupo");
    s.grupos = {g};
    const QString totalGeral = shell::FormataValorRelatorio(d.liquida.totalGeral);
    // The rule gives the shortfall as a negative number and it prints as a positive one. With -200
    // and a block 3 total of 500, the lines show 200 and 700.
    const Decimal insuf = -d.liquida.insuficiencia;
    const QString vInsuf = shell::FormataValorRelatorio(insuf);
    const QString vInsuf2 = shell::FormataValorRelatorio(insuf + d.totalGrupo3);
    const bool mostraInsuf = d.liquida.insuficiencia.sign() < 0;
    s.ajusta = [=](report::ReportDefinition& def) {
        // The section has one group definition, so this footer serves all three blocks; both
        // regions are added to it and shown according to the block.
        report::ReportBand& rodape = def.groups[0].footer;
        // AdicionaSecaoAgrupada has already set this height, so the new lines start under the
        // group's sum.
        const double topo = rodape.height;
        const double v = kLarguraRelatorio - 37.3;
        const double h = kLinhaRelatorio + 0.6;
        rodape.regions << report::ReportRegion{QStringLiteral("RegDisp"), topo, h + 1.0}
                       << report::ReportRegion{QStringLiteral("RegInsuf"), topo + h + 1.0, 2 * h + 1.0};
        auto item = [&](report::ReportElement e, const QString& regiao, const QString& nome = {}) {
            e.region = regiao;
            e.name = nome;
            rodape.elements << e;
        };
        item(ElementoForma(report::ElementKind::Rect, QRectF(0, topo, kLarguraRelatorio, h)), QStringLiteral("RegDisp"));
        item(ElementoTexto(QRectF(1, topo, 100, h), QStringLiteral("TOTAL III = I - II"), 8.0, true),
             QStringLiteral("RegDisp"));
        item(ElementoTexto(QRectF(v, topo, 36.3, h), totalGeral, 8.0, true, Qt::AlignRight | Qt::AlignVCenter),
             QStringLiteral("RegDisp"), QStringLiteral("vTotalGeral"));
        const double y = topo + h + 1.0;
        item(ElementoTexto(QRectF(1, y, 100, h), QStringLiteral("Insuficiência Financeira:"), 8.0, true),
             QStringLiteral("RegInsuf"));
        item(ElementoTexto(QRectF(v, y, 36.3, h), vInsuf, 8.0, true, Qt::AlignRight | Qt::AlignVCenter),
             QStringLiteral("RegInsuf"), QStringLiteral("vTotalInsuf"));
        item(ElementoTexto(QRectF(1, y + h, 100, h), QStringLiteral("TOTAL:"), 8.0, true), QStringLiteral("RegInsuf"));
        item(ElementoTexto(QRectF(v, y + h, 36.3, h), vInsuf2, 8.0, true, Qt::AlignRight | Qt::AlignVCenter),
             QStringLiteral("RegInsuf"), QStringLiteral("vTotalInsuf2"));
        rodape.height = y + 2 * h + 1.5;
        // Called while printing, after this method has returned, so the flag is captured by value.
        rodape.beforePrint = [mostraInsuf](report::BandEvent& ev) {
            const QString quadro = ev.field(QStringLiteral("QUADRO"));
            ev.setRegionVisible(QStringLiteral("RegDisp"), quadro == QLatin1String("2"));
            ev.setRegionVisible(QStringLiteral("RegInsuf"), quadro == QLatin1String("3") && mostraInsuf);
        };
    };
    // Without cash rows there is no footer of block II to carry III: the
    // net debt then closes the statement.
    if (!d.temQuadro2)
        s.totais = {{QStringLiteral("TOTAL III = I - II"), totalGeral, QStringLiteral("vTotalGeralSemCaixa"), true}};
    AdicionaSecaoAgrupada(r, s);
    return r;
}

void TDMRGF_DividaConsolidada::Imprimir(report::ReportViewer& viewer)
{
    // Builds the report anew on each call, so the query runs again with the current Semestre and
    // Combo.
    Relatorio().print(viewer);
}

} // namespace volda::anexos
