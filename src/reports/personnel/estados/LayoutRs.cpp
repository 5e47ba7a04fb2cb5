/*
 * Builds the SQL behind the rows of the RS personnel annex. consultaRs finds the row's record,
 * looks its form up by name in formasRs() and lets that form's function assemble the query from
 * the record's arguments, the company filter and the month comparison. The queries written out
 * here return MES, a two-digit month or "RE", and VALORMES. linhasRs and somasRs pass their work
 * on to the functions that read the data file, and layoutsRsSp registers all three for RS.
 */
#include "reports/personnel/estados/LayoutsEstaduais.h"
#include "reports/personnel/estados/LayoutsRsSp.h"

#include <stdexcept>

#include "reports/personnel/LayoutsNacionaisRgf1.h"
#include "reports/personnel/estados/CondicoesArquivo.h"
#include "reports/personnel/estados/PadroesCategoria.h"

namespace volda::reports::pessoal::estados {

namespace {

const QString kRs = QStringLiteral("RS");

// A row's condition: the text `coluna` matches `padrao`, with `junto`
// beside it; empty without a column.
QString condicaoDeducao(const CondicaoLinha& r)
{
    if (r.argumento(0).isEmpty())
        return {};
    // The two-value arg() fills both places in one pass, so a "%" in the pattern is not taken for
    // a placeholder. "B.CATEC", "3.1%" and "X" give, apart from spacing, "AND ((B.CATEC LIKE
    // '3.1%') AND X)". The outer brackets keep an OR in the third argument from reaching the rest
    // of the WHERE.
    QString c = QStringLiteral("(%1 LIKE '%2') ").arg(r.argumento(0), r.argumento(1));
    if (!r.argumento(2).isEmpty())
        c += QStringLiteral(" AND ") + r.argumento(2) + u' ';
    return QStringLiteral(" AND (") + c.trimmed() + QStringLiteral(") ");
}

// The natures of the list, as a condition on the commitment's nature.
QString naturezas(const QString& lista)
{
    // CATEC_ANT stands in where CATEC is null. A null SUBDESDOBRO makes the whole joined text null
    // in SQL, so no pattern matches such a commitment.
    return QStringLiteral("AND (")
        + likes(QStringLiteral("COALESCE(B.CATEC,B.CATEC_ANT)||'.'||B.SUBDESDOBRO"), padroesDoArgumento(lista))
        + QStringLiteral(") ");
}

// The nature `coluna` LIKE `padrao` of the units other than the chamber,
// less that of the units outside the RPPS's court codes.
QString outrosBeneficiosAtivos(const QString& coluna, const QString& padrao, const QString& fe, const QString& c)
{
    // The query adds two halves per month: the nature's total, then the negated sum of the units
    // whose CODTCE is neither '05' nor '07'. With 100 in all and 30 in such units the month gives
    // 100 - 30 = 70. A commitment whose unit is not found has a null CODTCE, for which NOT IN is
    // not true, so it stays in the total. A deduction sum of zero or less counts as 0.
    const QString natureza = QStringLiteral("AND (%1 LIKE '%2') ").arg(coluna, padrao);
    const QString semCamara = QStringLiteral("AND C.EMPRESA NOT IN (SELECT Z.EMPRESA FROM TABEMPRESA Z WHERE Z.TIPO = 2) ");
    // c is the comparison operator between the month and :MES. Both halves use this window,
    // otherwise the deduction would cover months the total leaves out.
    const QString mes = QStringLiteral("AND EXTRACT(MONTH FROM A.DATAE) ") + c + QStringLiteral(" :MES ");
    // Firebird 3 names are at most 31 characters long.
    return QStringLiteral("WITH RECURSIVE OUTROS_BENEF_PREV_ATIVO AS ("
                          "SELECT RIGHT('00' || EXTRACT(MONTH FROM A.DATAE), 2) MES, "
                          "(CAST(SUM(A.VADEM) AS NUMERIC(14, 2))) AS VALORMES "
                          "FROM VIEWLIQ A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON "
                          "C.FICHA = B.FICHA INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA "
                          "WHERE C.EXTRA = 'N' ")
        + natureza + mes + fe + semCamara + QStringLiteral("GROUP BY 1 ")
        + QStringLiteral("UNION ALL SELECT RIGHT('00' || EXTRACT(MONTH FROM A.DATAE), 2) MES, "
                         "CASE WHEN (CAST(SUM(A.VADEM) AS NUMERIC(14, 2))) > 0 THEN "
                         "(CAST(SUM(A.VADEM) AS NUMERIC(14, 2)) * (-1)) ELSE 0 END AS VALORMES "
                         "FROM VIEWLIQ A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON "
                         "C.FICHA = B.FICHA INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA "
                         "LEFT JOIN TABUNIDADE T ON T.CODLO = coalesce(B.CODLO_ANT, C.CODLO) WHERE C.EXTRA = 'N' ")
        + natureza + mes + semCamara + fe + QStringLiteral("AND T.CODTCE NOT IN('05','07') GROUP BY 1 ) ")
        + QStringLiteral("SELECT MES, SUM(VALORMES) AS VALORMES FROM OUTROS_BENEF_PREV_ATIVO GROUP BY 1");
}

// Receipts of the revenue `receita`.
QString irrf(const QString& receita, const QString& fe, const QString& c)
{
    // The company filter names the alias C, but RECDIS is Y here, hence the exchange. '%1' is Qt's
    // placeholder and not an SQL wildcard: to match a prefix, receita has to bring its own "%".
    // arg() works on that one literal before the pieces are joined, so percent signs in the filter
    // are left alone.
    return QStringLiteral("WITH RECURSIVE PREVISAO_RECEITA AS (SELECT right('00'||EXTRACT(MONTH FROM Z.DTLAN),2) AS MES, "
                          "SUM(Z.VAREC) AS VALORMES FROM RECEIT Z INNER JOIN RECDIS Y ON Y.FICHA = Z.FICHA "
                          "WHERE Y.EXTRA = 'N' ")
        + troca(fe, {{"C.", "Y."}})
        + QStringLiteral(" AND (Y.CODRE LIKE '%1') AND EXTRACT(MONTH FROM Z.DTLAN) ").arg(receita) + c
        + QStringLiteral(" :MES GROUP BY 1 ) SELECT MES, sum(VALORMES) AS VALORMES FROM PREVISAO_RECEITA GROUP BY 1 ");
}

// Unpaid personnel commitments with an open balance, less those of the
// natures `deduzidas`. With `menosLiquidado` each commitment counts what
// the window has not liquidated of it; one without liquidations counts in
// full.
QString restosPessoal(bool menosLiquidado, const QString& deduzidas, const QString& fe, const QString& c)
{
    // Both halves of the query share these conditions, so they look at the same months, companies
    // and open balances. A commitment of 500 with 100 in ANULA and 400 in SUBEMPENHADO has a
    // balance of 0 and is left out. fe follows a complete condition, so it has to be empty or
    // begin with AND.
    const QString comuns = QStringLiteral("WHERE C.EXTRA = 'N' AND CAST(B.VADEM AS NUMERIC(14, 2))-CAST(B.ANULA AS "
                                          "NUMERIC(14, 2))-CAST(B.SUBEMPENHADO AS NUMERIC(14, 2)) > 0.00 "
                                          "AND EXTRACT(MONTH FROM B.DATAE) ")
        + c + QStringLiteral(" :MES ") + fe;
    // Only the first half has this limit: a nature in deduzidas outside 3.1 would be subtracted
    // without having been added.
    const QString pessoal = QStringLiteral("AND (COALESCE(B.CATEC,B.CATEC_ANT)||'.'||B.SUBDESDOBRO LIKE '3.1%') ");
    QString primeira;
    if (!menosLiquidado) {
        primeira = QStringLiteral("SELECT RIGHT('00' || EXTRACT(MONTH FROM B.DATAE), 2) MES, "
                                  "CAST(SUM(B.VADEM) AS NUMERIC(14, 2)) AS VALORMES FROM DESPES B INNER JOIN DESDIS C ON "
                                  "C.FICHA = B.FICHA ")
            + comuns + pessoal + QStringLiteral("GROUP BY 1 ");
    } else {
        // This gives one row per commitment, because the subquery depends on B.PKEMP, which must
        // then be in the GROUP BY. A commitment of 500 with 200 liquidated in the window counts
        // 300. COALESCE is needed because the sum over no liquidations is null and would make the
        // difference null too.
        primeira = QStringLiteral("SELECT RIGHT('00' || EXTRACT(MONTH FROM B.DATAE), 2) MES, "
                                  "CAST(SUM(B.VADEM) AS NUMERIC(14, 2)) - (SELECT COALESCE(CAST(SUM(Z.VADEM) AS "
                                  "NUMERIC(14, 2)),0) FROM VIEWLIQ Z WHERE Z.PKEMP = B.PKEMP AND EXTRACT(MONTH FROM "
                                  "Z.DATAE) ")
            + c + QStringLiteral(" :MES) AS VALORMES FROM DESPES B INNER JOIN DESDIS C ON C.FICHA = B.FICHA ") + comuns
            + pessoal + QStringLiteral("GROUP BY 1, B.PKEMP ");
    }
    // UNION ALL matters: two commitments of one month with equal remainders give identical rows,
    // which a plain UNION would merge into one. The outer SELECT then adds the rows up per month.
    return QStringLiteral("WITH RECURSIVE RESTOS_PAGAR_NAO_PROCESSADOS AS (") + primeira
        + QStringLiteral("UNION ALL SELECT RIGHT('00' || EXTRACT(MONTH FROM B.DATAE), 2) MES, "
                         "CASE WHEN CAST(SUM(B.VADEM) AS NUMERIC(14, 2)) > 0 THEN (CAST(SUM(B.VADEM) AS NUMERIC(14, 2)) "
                         "* (-1)) ELSE 0 END AS VALORMES FROM DESPES B INNER JOIN DESDIS C ON C.FICHA = B.FICHA ")
        + comuns + naturezas(deduzidas)
        + QStringLiteral("GROUP BY 1) SELECT MES, SUM(VALORMES) AS VALORMES FROM RESTOS_PAGAR_NAO_PROCESSADOS GROUP BY 1");
}

// The consortium's control accounts of the period (records
// "P;period;accounts" of the section "pessoal-consorcio").
QString contasConsorcio(int ano, const QString& periodo)
{
    // The run's period is trimmed while the record's is compared as read. The first record that
    // matches wins.
    for (const QStringList& p : registrosEstado(kRs, QStringLiteral("pessoal-consorcio"), ano, QStringLiteral("P")))
        if (p.value(0) == periodo.trimmed())
            return QStringLiteral("AND (") + likes(QStringLiteral("BAL.BALCO"), padroesDoArgumento(p.value(1)))
                + QStringLiteral(") ");
    return {};
}

// Without a consortium period the row reads no account: every account's
// balance is not a consortium's execution.
QString consorcio(int ano, const QString& periodo, const QString& c)
{
    const QString contas = contasConsorcio(ano, periodo);
    // RDB$DATABASE is Firebird's one-row system table, so this yields exactly one row.
    const QString re = QStringLiteral("SELECT 'RE' AS MES, CAST(0 AS NUMERIC(14,2)) AS VALORMES FROM RDB$DATABASE");
    if (contas.isEmpty())
        return re;
    // Months whose credits and debits cancel out are dropped by HAVING; the "RE" row follows even
    // when no month is left.
    return QStringLiteral("SELECT right('00' || BAL.MES, 2) AS MES, COALESCE(CAST(SUM(BAL.CREDI-BAL.DEBIT) AS "
                          "NUMERIC(14,2)),0) AS VALORMES FROM CONPLA_TCE_MES BAL INNER JOIN CONPLA_TCE CNT ON "
                          "BAL.BALCO=CNT.BALCO WHERE CNT.TIPO = 'A' ")
        + contas + QStringLiteral("AND BAL.MES ") + c
        + QStringLiteral(" :MES GROUP BY BAL.MES HAVING COALESCE(CAST(SUM(BAL.CREDI-BAL.DEBIT) AS NUMERIC(14,2)),0) <> 0 "
                         "UNION ALL ")
        + re;
}

// The query forms the records name, with their largest number of
// arguments.
struct FormaRs {
    // Compared as Latin-1 text with the name in the record, so the two must agree exactly,
    // including case.
    const char* nome;
    int argumentos;
    // A plain function pointer: the table's lambdas cannot capture, so all that a form needs comes
    // in through these parameters.
    QString (*sql)(const EstadoAnexoRgf1& e, const CondicaoLinha& r, const QString& fe, const QString& c);
};

const std::vector<FormaRs>& formasRs()
{
    using E = const EstadoAnexoRgf1&;
    using R = const CondicaoLinha&;
    using T = const QString&;
    // Built on the first call and kept until the program ends, so consultaRs can hold a reference
    // to an entry. The two "liquidacao" forms differ only in passing :EXTRA or the fixed 'S'.
    // "consorcio" takes no arguments because its accounts come from the "P" records.
    static const std::vector<FormaRs> f = {
        {"liquidacao", 3,
         [](E, R r, T fe, T c) { return consultaLiquidacao(condicaoDeducao(r), QStringLiteral(":EXTRA"), true, fe, c); }},
        {"liquidacao-S", 3,
         [](E, R r, T fe, T c) { return consultaLiquidacao(condicaoDeducao(r), QStringLiteral("'S'"), true, fe, c); }},
        {"outros-beneficios", 2,
         [](E, R r, T fe, T c) { return outrosBeneficiosAtivos(r.argumento(0), r.argumento(1), fe, c); }},
        {"irrf", 1, [](E, R r, T fe, T c) { return irrf(r.argumento(0), fe, c); }},
        {"restos-pessoal", 1, [](E, R r, T fe, T c) { return restosPessoal(true, r.argumento(0), fe, c); }},
        {"restos-empenhados", 1, [](E, R r, T fe, T c) { return restosPessoal(false, r.argumento(0), fe, c); }},
        {"consorcio", 0, [](E e, R, T, T c) { return consorcio(e.anoExercicio, e.periodoConsorcioRs, c); }},
    };
    return f;
}

} // namespace

void linhasRs(const EstadoAnexoRgf1& e, LinhasAnexo& linhas)
{
    linhasDoArquivo(e, linhas);
}

ConsultaRgf1 consultaRs(const EstadoAnexoRgf1& e, int codigo, bool filtroAnoAtual, const QString& filtroAno,
                        const QString& mesReferencia)
{
    // Without a record the row reads the whole liquidations.
    const CondicaoLinha r =
        condicaoLinha(e, {}, codigo, filtroAnoAtual, mesReferencia.trimmed().toInt(), {})
            .value_or(CondicaoLinha{QStringLiteral("liquidacao"), {}});
    // A name that is not in the table throws std::logic_error, so no query is built for it.
    const FormaRs& f = formaDe(formasRs(), r, "RS");
    ConsultaRgf1 q;
    // The parameters do not depend on the form, so a new form's SQL has to keep to the names
    // supplied here.
    q.parametros = parametros(e, mesReferencia);
    q.sql = f.sql(e, r, filtroEmpresa(e), comparacao(filtroAno));
    return q;
}

void somasRs(const EstadoAnexoRgf1& e, LinhasAnexo& linhas)
{
    somasDoArquivo(e, linhas);
}

QString verificaCondicoesRs()
{
    // The limits come from the table consultaRs searches, so a form added there is known to the
    // check and the lookup alike.
    return verificaCondicoes(kRs, {}, argumentosDasFormas(formasRs()));
}

} // namespace volda::reports::pessoal::estados
