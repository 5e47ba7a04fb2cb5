#include "reports/personnel/estados/LayoutsRsSp.h"

#include <functional>
#include <stdexcept>

#include "reports/personnel/LayoutsNacionaisRgf1.h"
#include "reports/personnel/estados/LayoutsEstaduais.h"
#include "reports/personnel/estados/CondicoesArquivo.h"
#include "reports/personnel/estados/PadroesCategoria.h"

namespace volda::reports::pessoal::estados {

namespace {

const QString kSp = QStringLiteral("SP");

// The category condition of a row, from the arguments of its record:
// patterns; a condition that holds beside them; 3.1 categories counted
// without the retirement and pension elements; "substring" when those are
// excluded with SUBSTRING.
struct Variante {
    QStringList padroes;
    QString junto;
    QStringList semAposentadorias;
    bool porSubstring = false;
};

Variante varianteDe(const CondicaoLinha& r)
{
    return {padroesDoArgumento(r.argumento(0)), r.argumento(1), padroesDoArgumento(r.argumento(2)),
            r.argumento(3) == QStringLiteral("substring")};
}

// The row's condition as " AND (...) " on the commitment's category; empty
// without patterns.
QString condicao(const Variante& v)
{
    if (v.padroes.isEmpty())
        return {};
    const QString coluna = QStringLiteral("B.CATEC");
    QString termos = likes(coluna, v.padroes);
    if (!v.semAposentadorias.isEmpty()) {
        const QString exclui = v.porSubstring
            ? QStringLiteral("SUBSTRING(%1 FROM 8 FOR 2) <> '01' AND SUBSTRING(%1 FROM 8 FOR 2) <> '03'").arg(coluna)
            : QStringLiteral("%1 NOT LIKE '_._.__.01%' AND %1 NOT LIKE '_._.__.03%'").arg(coluna);
        termos = QStringLiteral("((") + likes(coluna, v.semAposentadorias) + QStringLiteral(") AND ") + exclui
            + QStringLiteral(") OR ") + termos;
    }
    const QString c = v.junto.isEmpty() ? termos : v.junto + QStringLiteral(" AND (") + termos + u')';
    return QStringLiteral(" AND (") + c + QStringLiteral(") ");
}

QString condicao(const CondicaoLinha& r)
{
    return condicao(varianteDe(r));
}

QString paraD(const QString& fe)
{
    return troca(fe, {{"C.EMPRESA", "D.EMPRESA"}});
}

// " AND <condição> " when there is one.
QString comE(const QString& condicao)
{
    return condicao.isEmpty() ? QString() : QStringLiteral(" AND ") + condicao + u' ';
}

// Net credit of journal lines month by month; `onde` the conditions.
QString creditoLiquido(const QString& onde, const QString& agrupamento = QStringLiteral(" GROUP BY 1 "))
{
    return QStringLiteral("SELECT right('00'||EXTRACT(MONTH FROM CONDIA_TCE.DATAE),2) MES, "
                          "CAST(SUM(CONDIA_TCE.CREDI-CONDIA_TCE.DEBIT) AS NUMERIC(14,2)) AS VALORMES FROM CONDIA_TCE "
                          "INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO "
                          "INNER JOIN TABEMPRESA D ON D.EMPRESA = CONDIA_TCE.UG WHERE ")
        + onde + agrupamento;
}

QString mesLancamento(const QString& c)
{
    return QStringLiteral(" AND EXTRACT(MONTH FROM CONDIA_TCE.DATAE) ") + c + QStringLiteral(" :MES ");
}

const QString kInativos = QStringLiteral(" ((CONDIA_TCE.BALCO LIKE '6221303%') OR (CONDIA_TCE.BALCO LIKE '6221304%'))");
const QString kLancamento = QStringLiteral("CONDIA_TCE.CDCATEC");

QString lancamentos(const QString& padroes)
{
    return QStringLiteral(" AND (") + likes(kLancamento, padroesDoArgumento(padroes)) + QStringLiteral(") ");
}

// Personnel expense not executed through the budget.
QString naoExecutada(const QString& fe, const QString& c)
{
    return creditoLiquido(QStringLiteral("CONDIA_TCE.BALCO LIKE '86331%'") + mesLancamento(c) + paraD(fe));
}

// The chamber's control accounts of retirements and pensions of the
// categories, then the "RE" row of those categories (on `categoriaRestos`).
QString inativosLegislativo(const QString& categorias, const QString& categoriaRestos, const QString& fe,
                            const QString& c)
{
    const QString restos = QStringLiteral(" AND (") + likes(categoriaRestos, padroesDoArgumento(categorias))
        + QStringLiteral(") ");
    return QStringLiteral("WITH RECURSIVE INATIVOS AS (")
        + creditoLiquido(kInativos + lancamentos(categorias) + QStringLiteral("AND D.TIPO = 2 ")
                             + mesLancamento(c) + paraD(fe),
                         QStringLiteral(" GROUP BY 1, EXTRACT(MONTH FROM CONDIA_TCE.DATAE), CONDIA_TCE.BALCO, "
                                        "CONDIA_TCE.CDCATEC "))
        + QStringLiteral("UNION ALL ") + linhaRestos(restos, QStringLiteral(":EXTRA"), false, fe)
        + QStringLiteral(") SELECT MES, SUM(VALORMES) AS VALORMES FROM INATIVOS GROUP BY MES ");
}

// Retirements and pensions from the control accounts.
QString inativos(const QString& categorias, const QString& grupos, const QString& fe, const QString& c)
{
    return creditoLiquido(kInativos + lancamentos(categorias) + QStringLiteral("AND ") + grupos + u' ' + mesLancamento(c)
                          + paraD(fe));
}

// Per month, account and category the entries of the resource groups
// `grupos` when they hold a value, else all of the group (entities E1),
// plus the entries of the entities E2, plus the "RE" row.
QString inativosGrupos(const EstadoAnexoRgf1& est, const QString& categorias, const QString& grupos,
                       const QString& categoriaRestos, const QString& fe, const QString& c)
{
    const QString escopo = est.tipoEntidade.trimmed();
    QString e1 = paraD(fe);
    QString e2 = e1;
    if ((escopo == QStringLiteral("C") || escopo == QStringLiteral("E")) && est.tipoEntidadeBanco != 2) {
        e1 = QStringLiteral("AND D.EMPRESA in (select Z.EMPRESA from TABEMPRESA Z where Z.TIPO = 8) ");
        e2 = QStringLiteral("AND D.EMPRESA not in (select Z.EMPRESA from TABEMPRESA Z where Z.TIPO IN (8,2)) ");
    }
    const QString onde = kInativos + lancamentos(categorias) + mesLancamento(c);
    // Groups by month, account and category; the entries of the groups'
    // resource groups are looked up once the groups are formed.
    const auto grupo = [&](const QString& entidades) {
        return QStringLiteral("SELECT EXTRACT(MONTH FROM CONDIA_TCE.DATAE) M, CONDIA_TCE.BALCO, CONDIA_TCE.CDCATEC, "
                              "CAST(SUM(CONDIA_TCE.CREDI-CONDIA_TCE.DEBIT) AS NUMERIC(14,2)) V FROM CONDIA_TCE "
                              "INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO "
                              "INNER JOIN TABEMPRESA D ON D.EMPRESA = CONDIA_TCE.UG WHERE ")
            + onde + entidades + QStringLiteral(" GROUP BY 1, 2, 3");
    };
    const QString restos = QStringLiteral(" AND (") + likes(categoriaRestos, padroesDoArgumento(categorias))
        + QStringLiteral(") ");
    return QStringLiteral("WITH RECURSIVE INATIVOS AS (SELECT right('00'||G.M,2) MES, COALESCE(NULLIF((SELECT "
                          "CAST(SUM(Z.CREDI-Z.DEBIT) AS NUMERIC(14,2)) FROM CONDIA_TCE Z WHERE Z.BALCO = G.BALCO "
                          "AND Z.CDCATEC = G.CDCATEC AND EXTRACT(MONTH FROM Z.DATAE) = G.M AND ")
        + grupos + QStringLiteral("), 0), G.V) AS VALORMES FROM (") + grupo(e1)
        + QStringLiteral(") G UNION ALL SELECT right('00'||G.M,2) MES, G.V AS VALORMES FROM (") + grupo(e2)
        + QStringLiteral(") G UNION ALL ") + linhaRestos(restos, QStringLiteral(":EXTRA"), false, fe)
        + QStringLiteral(") SELECT MES, SUM(VALORMES) AS VALORMES FROM INATIVOS GROUP BY MES ");
}

// Retirements and pensions paid from linked resources: per month the
// control accounts of C2D when they hold a value, else those of C2B, plus
// the RPPS accounts of C2C.
QString vinculados(const QString& c2b, const QString& c2c, const QString& c2d, const QString& c)
{
    return QStringLiteral("WITH RECURSIVE C2A AS (SELECT right('00'||EXTRACT(MONTH FROM CONDIA_TCE.DATAE),2) MES "
                          "FROM CONDIA_TCE INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO "
                          "INNER JOIN TABEMPRESA D ON D.EMPRESA = CONDIA_TCE.UG GROUP BY 1), C2B AS (")
        + creditoLiquido(c2b) + QStringLiteral("), C2C AS (SELECT right('00'||EXTRACT(MONTH FROM C.DATAE),2) MES, "
                                              "CAST(SUM(C.CREDI-C.DEBIT) AS NUMERIC(14,2)) AS VALORMES FROM CONDIA_TCE C "
                                              "INNER JOIN CONPLA_TCE CC ON CC.BALCO = C.BALCO "
                                              "INNER JOIN TABEMPRESA D ON D.EMPRESA = C.UG WHERE")
        + c2c + QStringLiteral(" AND COALESCE(C.IE,0) <= 33 GROUP BY 1), C2D AS (") + creditoLiquido(c2d)
        + QStringLiteral(") SELECT C2A.MES, CASE WHEN COALESCE(C2D.VALORMES,0) <> 0 "
                         "THEN COALESCE(C2D.VALORMES,0) + COALESCE(C2C.VALORMES,0) "
                         "ELSE COALESCE(C2B.VALORMES,0) + COALESCE(C2C.VALORMES,0) END AS VALORMES FROM C2A "
                         "LEFT JOIN C2B ON C2B.MES = C2A.MES LEFT JOIN C2C ON C2C.MES = C2A.MES "
                         "LEFT JOIN C2D ON C2D.MES = C2A.MES WHERE CAST(C2A.MES AS INTEGER) ")
        + c + QStringLiteral(" :MES");
}

const QString kAteIe33 = QStringLiteral(" AND COALESCE(CONDIA_TCE.IE,0) <= 33");
const QString kDoFundoD = QStringLiteral(" AND D.TIPO = 8 ");

// The chamber's: its groups' categories (`junto`, the fund's entities).
QString vinculadosLegislativo(const QString& categorias, const QString& junto, const QString& c)
{
    const QString c2b = kInativos + comE(junto) + lancamentos(categorias)
        + QStringLiteral(" AND CONDIA_TCE.VINGRUPO IN ('604','606') ") + kAteIe33;
    return vinculados(c2b, QStringLiteral(" (C.BALCO LIKE '-1') AND D.TIPO =2"), c2b, c);
}

// The fund's: C2D the categories `c2d` in the groups `gruposC2d`.
QString vinculadosGeral(const QString& c2b, const QString& c2d, const QString& gruposC2d, const QString& c)
{
    return vinculados(kInativos + kDoFundoD + lancamentos(c2b) + kAteIe33,
                      QStringLiteral(" ((C.BALCO LIKE '3513201%') OR (C.BALCO LIKE '351320201%') OR "
                                     "(C.BALCO LIKE '351320299%')) AND D.TIPO <> 2"),
                      kInativos + kDoFundoD + lancamentos(c2d) + comE(gruposC2d) + kAteIe33, c);
}

// Unprocessed unpaid commitments liquidated, from the control accounts:
// the categories `p`, and `q` in the groups `grupos`.
QString restosLiquidados(const QString& p, const QString& q, const QString& grupos, const QString& fe, const QString& c)
{
    return creditoLiquido(QStringLiteral(" ((CONDIA_TCE.BALCO LIKE '63130%') OR (CONDIA_TCE.BALCO LIKE '63180%')) AND ((")
                          + likes(kLancamento, padroesDoArgumento(p)) + QStringLiteral(") OR ((")
                          + likes(kLancamento, padroesDoArgumento(q)) + QStringLiteral(")") + comE(grupos)
                          + QStringLiteral(")) ") + mesLancamento(c) + paraD(fe));
}

// The fund's liquidations less the net credit of the pension deduction
// accounts `contas` (none when empty), then the extra-budget "RE" row.
QString uniaoPensoes(const QString& k, const QString& contas, const QString& fe, const QString& c)
{
    const QString p = contas.isEmpty()
        ? QStringLiteral("(P.BALCO LIKE '-1')")
        : QStringLiteral("(") + likes(QStringLiteral("P.BALCO"), padroesDoArgumento(contas)) + QStringLiteral(")");
    return QStringLiteral("WITH RECURSIVE INATIVOS AS (") + liquidacaoMensal(k, false, fe, c)
        + QStringLiteral("UNION ALL SELECT RIGHT('00' ||EXTRACT (MONTH FROM P.DATAE),2) MES, "
                         "(COALESCE(SUM(P.CREDI) - SUM(P.DEBIT),0)*-1) AS VALORMES FROM CONDIA_TCE P "
                         "INNER JOIN TABEMPRESA C ON C.EMPRESA = P.UG WHERE ")
        + p + QStringLiteral(" AND P.IE NOT IN (14,34) AND EXTRACT(MONTH FROM P.DATAE) ") + c
        + QStringLiteral(" :MES ") + fe + QStringLiteral(" GROUP BY 1 UNION ALL ")
        + linhaRestos(k, QStringLiteral("'S'"), false, fe)
        + QStringLiteral(") SELECT MES, SUM(VALORMES) AS VALORMES FROM INATIVOS GROUP BY MES ");
}

// Each month's liquidations less the same month's net credit of the
// pension deduction accounts `contas`, then the extra-budget "RE" row.
QString menosPensoes(const QString& k, const QString& contas, const QString& fe, const QString& c)
{
    return QStringLiteral("SELECT L.MES, L.VALORMES - COALESCE((SELECT COALESCE(SUM(P.CREDI) - SUM(P.DEBIT),0) "
                          "FROM CONDIA_TCE P INNER JOIN TABEMPRESA C ON C.EMPRESA = P.UG WHERE (")
        + likes(QStringLiteral("P.BALCO"), padroesDoArgumento(contas))
        + QStringLiteral(") AND P.IE NOT IN (14,34) AND RIGHT('00'||EXTRACT(MONTH FROM P.DATAE),2) = L.MES ") + fe
        + QStringLiteral("),0) AS VALORMES FROM (") + liquidacaoMensal(k, false, fe, c) + QStringLiteral(") L ")
        + QStringLiteral("UNION ALL ") + linhaRestos(k, QStringLiteral("'S'"), false, fe) + QStringLiteral("ORDER BY 1");
}

// January to August by the condition the row has in a run of August, the
// months after and the "RE" row by `k`.
QString divideAgosto(const CondicaoLinha& agosto, const QString& k, const QString& fe, const QString& c)
{
    return liquidacaoMensal(condicao(agosto), QStringLiteral("AND EXTRACT(MONTH FROM A.DATAE) <= 8 "), fe)
        + QStringLiteral("UNION ALL ")
        + liquidacaoMensal(k, QStringLiteral("AND EXTRACT(MONTH FROM A.DATAE) > 8 AND EXTRACT(MONTH FROM A.DATAE) ") + c
                               + QStringLiteral(" :MES "),
                           fe)
        + QStringLiteral("UNION ALL ") + linhaRestos(k, QStringLiteral(":EXTRA"), false, fe) + QStringLiteral("ORDER BY 1");
}

// What a query form reads: the run, the row's record and, for the form
// that divides the year, the row's record in a run of August.
struct Pedido {
    const EstadoAnexoRgf1& e;
    const CondicaoLinha& r;
    const QString& fe;
    const QString& c;
    std::function<CondicaoLinha()> agosto;

    QString arg(int i) const { return r.argumento(i); }
    // The categories and the condition beside them, for the forms whose
    // third argument is not the retirement exclusion.
    QString categorias() const { return condicao(Variante{padroesDoArgumento(arg(0)), arg(1)}); }
};

// The query forms the records name, with their largest number of
// arguments.
struct FormaSp {
    const char* nome;
    int argumentos;
    QString (*sql)(const Pedido&);
};

const std::vector<FormaSp>& formasSp()
{
    static const std::vector<FormaSp> f = {
        {"liquidacao", 4,
         [](const Pedido& p) { return consultaLiquidacao(condicao(p.r), QStringLiteral(":EXTRA"), false, p.fe, p.c); }},
        {"liquidacao-S", 4,
         [](const Pedido& p) { return consultaLiquidacao(condicao(p.r), QStringLiteral("'S'"), false, p.fe, p.c); }},
        {"divide-agosto", 4, [](const Pedido& p) { return divideAgosto(p.agosto(), condicao(p.r), p.fe, p.c); }},
        {"uniao-pensoes", 3, [](const Pedido& p) { return uniaoPensoes(p.categorias(), p.arg(2), p.fe, p.c); }},
        {"menos-pensoes", 3, [](const Pedido& p) { return menosPensoes(p.categorias(), p.arg(2), p.fe, p.c); }},
        {"inativos", 2, [](const Pedido& p) { return inativos(p.arg(0), p.arg(1), p.fe, p.c); }},
        {"inativos-legislativo", 2, [](const Pedido& p) { return inativosLegislativo(p.arg(0), p.arg(1), p.fe, p.c); }},
        {"inativos-grupos", 3,
         [](const Pedido& p) { return inativosGrupos(p.e, p.arg(0), p.arg(1), p.arg(2), p.fe, p.c); }},
        {"vinculados", 3, [](const Pedido& p) { return vinculadosGeral(p.arg(0), p.arg(1), p.arg(2), p.c); }},
        {"vinculados-legislativo", 2, [](const Pedido& p) { return vinculadosLegislativo(p.arg(0), p.arg(1), p.c); }},
        {"restos-liquidados", 3,
         [](const Pedido& p) { return restosLiquidados(p.arg(0), p.arg(1), p.arg(2), p.fe, p.c); }},
        {"nao-executada", 0, [](const Pedido& p) { return naoExecutada(p.fe, p.c); }},
    };
    return f;
}

bool comAgentes(const EstadoAnexoRgf1& e)
{
    return e.tipoEntidade != QStringLiteral("L") && e.tipoUg.trimmed() != QStringLiteral("2");
}

// The run's switches SP's records name besides its scope: the legislative
// (the chamber or a unit of kind 2, as the section's choice reads it), a
// chamber's database (its control accounts) and a run that reads the
// reference month.
ValoresCondicao valoresSp(const EstadoAnexoRgf1& e)
{
    return {{{QStringLiteral("legislativo"), !comAgentes(e)},
             {QStringLiteral("base-camara"), e.tipoEntidadeBanco == 2},
             {QStringLiteral("filtro-mes"), e.usaFiltroMesReferencia}},
            {}};
}

// The section of the data file that serves the run: 2020 by its flag,
// 2021 by whether it reads the consortium's period (row 7), from 2022 by
// whether the scope has the health agents' rows.
QString variante(const EstadoAnexoRgf1& e)
{
    switch (e.anoExercicio) {
    case 2020: return e.layoutStn == QStringLiteral("N") ? QStringLiteral("N") : QStringLiteral("outro");
    case 2021: return e.usaFiltroMesReferencia ? QStringLiteral("sem-linha7") : QStringLiteral("com-linha7");
    default: return comAgentes(e) ? QStringLiteral("agentes") : QStringLiteral("sem-agentes");
    }
}

} // namespace

void linhasSp(const EstadoAnexoRgf1& e, LinhasAnexo& linhas)
{
    linhasDoArquivo(e, linhas, variante(e));
}

ConsultaRgf1 consultaSp(const EstadoAnexoRgf1& e, int codigo, bool filtroAnoAtual, const QString& filtroAno,
                        const QString& mesReferencia)
{
    const QString c = comparacao(filtroAno);
    const QString fe = filtroEmpresa(e);
    const auto registro = [&](int mes) {
        // Without a record the row reads the whole liquidations.
        return condicaoLinha(e, variante(e), codigo, filtroAnoAtual, mes, valoresSp(e))
            .value_or(CondicaoLinha{QStringLiteral("liquidacao"), {}});
    };
    const CondicaoLinha r = registro(mesReferencia.trimmed().toInt());
    const FormaSp& f = formaDe(formasSp(), r, "SP");
    ConsultaRgf1 q;
    q.parametros = parametros(e, mesReferencia);
    q.sql = f.sql(Pedido{e, r, fe, c, [&] { return registro(8); }});
    return q;
}

void somasSp(const EstadoAnexoRgf1& e, LinhasAnexo& linhas)
{
    somasDoArquivo(e, linhas, variante(e));
}

QString verificaCondicoesSp()
{
    return verificaCondicoes(kSp, valoresSp({}), argumentosDasFormas(formasSp()));
}

std::vector<EntradaLayoutEstadual> layoutsRsSp()
{
    return {
        {"RS", 2019, 2024, {linhasRs, consultaRs, somasRs}},
        {"SP", 2019, 2024, {linhasSp, consultaSp, somasSp}},
    };
}

} // namespace volda::reports::pessoal::estados
