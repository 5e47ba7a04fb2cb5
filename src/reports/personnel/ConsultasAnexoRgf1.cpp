#include "reports/personnel/ConsultasAnexoRgf1.h"

#include <QDate>

#include "reports/personnel/CategoriasPessoal.h"

namespace volda::reports::pessoal {

namespace {

// The unpaid part's aliases as the month query has them: its commitment
// (A, Z) is B, its allocation in the sub-select (Y) is C. The commitments
// are then read once for every part.
const Trocas kAliasesDoMes = {{"A.", "B."}, {"Z.", "B."}, {"Y.", "C."}};

// Each pair's first text replaced by its second; with `aliases`, a second
// text that starts with one of their first texts starts with its second.
QString troca(QString texto, const Trocas& pares, const Trocas& aliases = {})
{
    for (const auto& [de, para] : pares) {
        QString alvo = QString::fromLatin1(para);
        for (const auto& [alias, novo] : aliases) {
            if (alvo.startsWith(QLatin1String(alias))) {
                alvo.replace(0, int(qstrlen(alias)), QLatin1String(novo));
                break;
            }
        }
        texto.replace(QString::fromLatin1(de), alvo);
    }
    return texto;
}

QString comparacao(const QString& filtroAno)
{
    return filtroAno.trimmed() == QStringLiteral(">=") ? QStringLiteral(">=") : QStringLiteral("<=");
}

// The first day of the window: commitments assessed before it are of an
// earlier period.
QDate inicioJanela(const EstadoAnexoRgf1& e)
{
    const int proximo = e.mesesAnoAnterior.trimmed().toInt();
    if (proximo <= 1 || proximo >= 13)
        return QDate(e.anoExercicio, 1, 1);
    return QDate(e.anoExercicio - 1, proximo, 1);
}

} // namespace

// The unpaid-commitments part of a national layout of `ano`.
FormaLiquidacao formaNacional(int ano)
{
    FormaLiquidacao f;
    f.extraFixoS = ano == 2019;
    f.excluiAnoAnterior = ano >= 2021;
    if (ano == 2020) {
        f.subselect = {{"B.", "Z."}, {"C.FONTE_STN", "Y.FONTE_STN"}};
        f.restos = {{"B.", "A."}};
    } else if (ano >= 2022) {
        f.subselect = {{"B.", "Z."}, {"C.FONTE_STN", "Z.FONTE_STN"}, {"C.COMPFR_STN", "Z.COMPFR_STN"},
                       {"C.EMPRESA", "Y.EMPRESA"}};
        f.restos = {{"B.", "A."}, {"C.FONTE_STN", "A.FONTE_STN"}, {"C.COMPFR_STN", "A.COMPFR_STN"}};
    } else {
        f.subselect = {{"B.", "Z."}, {"C.FONTE_STN", "Z.FONTE_STN"}};
        f.restos = {{"B.", "A."}, {"C.FONTE_STN", "A.FONTE_STN"}};
    }
    return f;
}

ConsultaRgf1 consultaLinha(const EstadoAnexoRgf1& e, int ano, int codigoLinha, bool filtroAnoAtual,
                           const QString& filtroAno, const QString& mesReferencia)
{
    // A month is filtered by the chart of its own year: a set's previous
    // column is written for the exercise before the set's, so once last
    // year already used this set (2025 on, under the 2024 layout) its
    // months take the current column.
    const bool anoAnteriorNoConjunto = ano >= 2020 && e.anoExercicio - 1 >= ano;
    const bool atual = filtroAnoAtual || anoAnteriorNoConjunto;
    FiltroLinha f;
    if (ano == 2019) {
        f = filtroStn2019(codigoLinha, filtroAnoAtual, e);
    } else {
        f = filtrosComuns(ano, indiceFiltro(ano, codigoLinha), atual, e);
    }
    // From 2022 each query starts from the run's entity condition; the
    // scope forms may empty or restore it for their row.
    const QString filtroEmpresa = empresaDaLinha(ano >= 2022 ? e.filtroEmpresaBkp : e.filtroEmpresa, f, e);

    if (codigoLinha == 25) {
        if (ano < 2022)
            return {};
        return consultaNaoExecutada(e, ano >= 2024, filtroAno, mesReferencia, filtroEmpresa);
    }
    return consultaLiquidacao(e, f, filtroEmpresa, formaNacional(ano), filtroAno, mesReferencia);
}

QString empresaDaLinha(const QString& base, const FiltroLinha& f, const EstadoAnexoRgf1& e)
{
    QString filtroEmpresa = base;
    if (f.empresa == EfeitoEmpresa::Esvazia)
        filtroEmpresa.clear();
    else if (f.empresa == EfeitoEmpresa::Restaura)
        filtroEmpresa = e.filtroEmpresaBkp;
    if (!filtroEmpresa.isEmpty() && !filtroEmpresa.endsWith(u' '))
        filtroEmpresa += u' ';
    return filtroEmpresa;
}

ConsultaRgf1 consultaNaoExecutada(const EstadoAnexoRgf1& e, bool somenteLancamentosPessoal, const QString& filtroAno,
                                  const QString& mesReferencia, const QString& filtroEmpresa)
{
    ConsultaRgf1 q;
    q.sql = QStringLiteral("SELECT right('00'||EXTRACT(MONTH FROM CONDIA_TCE.DATAE),2) MES, "
                           "CAST(SUM(COALESCE(CONDIA_TCE.CREDI, 0) - COALESCE(CONDIA_TCE.DEBIT, 0)) AS NUMERIC(14,2)) "
                           "VALORMES FROM CONDIA_TCE INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO "
                           "INNER JOIN TABEMPRESA D ON D.EMPRESA = CONDIA_TCE.UG "
                           "WHERE CONDIA_TCE.BALCO LIKE '86331%' AND EXTRACT(MONTH FROM CONDIA_TCE.DATAE) ")
        + comparacao(filtroAno) + QStringLiteral(" :MES ")
        + (somenteLancamentosPessoal ? QStringLiteral(" AND CONDIA_TCE.IE >= 4 AND CONDIA_TCE.IE <= 32 ") : QString())
        + QString(filtroEmpresa).replace(QStringLiteral("C.EMPRESA"), QStringLiteral("D.EMPRESA"))
        + QStringLiteral("GROUP BY 1");
    q.parametros = {{QStringLiteral("EMPRESA"), e.entidade.trimmed()},
                    {QStringLiteral("MES"), mesReferencia.trimmed().toInt()}};
    return q;
}

ConsultaRgf1 consultaLiquidacao(const EstadoAnexoRgf1& e, const FiltroLinha& f, const QString& filtroEmpresa,
                                const FormaLiquidacao& forma, const QString& filtroAno, const QString& mesReferencia)
{
    const QString c = comparacao(filtroAno);
    const int mes = mesReferencia.trimmed().toInt();
    const QString despesa = f.despesa.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ") + f.despesa + u' ';
    const QString complementar = f.limiteApuracao ? QStringLiteral(" AND B.DT_APURACAO < :DT_APURACAO ") : QString();
    const QString extra = forma.extraFixoS ? QStringLiteral("'S'") : QStringLiteral(":EXTRA");
    // Every allocation term of the sub-select goes to Y or Z: a term left
    // on C would point at the outer query.
    auto paraSubselect = [&](const QString& t) { return troca(troca(t, forma.subselect), {{"C.", "Y."}}); };
    auto paraRestos = [&](const QString& t) { return troca(t, forma.restos); };

    QString sql;
    // Liquidations of the row's categories, month by month.
    sql += QStringLiteral("SELECT right('00'||EXTRACT(MONTH FROM A.DATAE),2) MES, CAST(SUM(A.VADEM) AS NUMERIC(14,2)) "
                          "VALORMES FROM VIEWLIQ A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
                          "INNER JOIN DESDIS C ON C.FICHA = B.FICHA INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA "
                          "WHERE C.EXTRA = 'N' ")
        + despesa + QStringLiteral("AND EXTRACT(MONTH FROM A.DATAE) ") + c + QStringLiteral(" :MES ") + filtroEmpresa
        + complementar + QStringLiteral("GROUP BY 1 ");
    // Unpaid unprocessed commitments: the year's commitments less what was
    // liquidated of them.
    sql += QStringLiteral("UNION ALL SELECT 'RE' MES, CAST(SUM(A.VADEM) AS NUMERIC(14,2)) - "
                          "(SELECT CAST(COALESCE(SUM(V.VADEM),0) AS NUMERIC(14,2)) FROM VIEWLIQ V "
                          "INNER JOIN DESPES Z ON Z.PKEMP = V.PKEMP INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA "
                          "INNER JOIN TABEMPRESA T ON T.EMPRESA = Y.EMPRESA WHERE Y.EXTRA = ")
        + extra + u' ' + (despesa.isEmpty() ? QString() : paraSubselect(despesa))
        + QStringLiteral(" AND EXTRACT(YEAR FROM V.DATAE) = :ANO_RESTOS ")
        + (forma.excluiAnoAnterior ? QStringLiteral(" AND NOT EXTRACT(YEAR FROM Z.DATAE) = :ANO_RESTOS_ANTERIOR ")
                                   : QString())
        + paraSubselect(filtroEmpresa)
        + QStringLiteral(") VALORMES FROM DESPES A INNER JOIN DESDIS C ON C.FICHA = A.FICHA "
                         "INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA WHERE C.EXTRA = ")
        + extra + u' ' + (despesa.isEmpty() ? QString() : paraRestos(despesa))
        + QStringLiteral(" AND EXTRACT(YEAR FROM A.DATAE) = :ANO_RESTOS ") + filtroEmpresa
        + QStringLiteral("ORDER BY 1");

    ConsultaRgf1 q;
    q.sql = sql;
    PartesLiquidacao partes;
    partes.comparacao = c;
    partes.extra = extra;
    partes.condicaoMes = despesa + u' ' + filtroEmpresa;
    partes.limiteApuracao = f.limiteApuracao;
    partes.condicaoEmpenhado = (despesa.isEmpty() ? QString() : troca(despesa, forma.restos, kAliasesDoMes)) + u' ' + filtroEmpresa;
    partes.condicaoLiquidado = (despesa.isEmpty() ? QString() : troca(despesa, forma.subselect, kAliasesDoMes)) + u' '
        + troca(filtroEmpresa, forma.subselect, kAliasesDoMes);
    partes.excluiAnoAnterior = forma.excluiAnoAnterior;
    q.partes = partes;
    q.parametros = {
        {QStringLiteral("MES"), mes},
        {QStringLiteral("EXTRA"), e.filtroExtra.trimmed().isEmpty() ? QStringLiteral("N") : e.filtroExtra.trimmed()},
        {QStringLiteral("ANO_RESTOS"), e.anoRestos},
        {QStringLiteral("ANO_RESTOS_ANTERIOR"), e.anoRestos - 1},
        {QStringLiteral("EMPRESA"), e.entidade.trimmed()},
        {QStringLiteral("DT_APURACAO"), inicioJanela(e)},
    };
    return q;
}

ConsultaRgf1 consultaDetalhe(int anoExercicio, const QString& mes)
{
    ConsultaRgf1 q;
    q.sql = QStringLiteral(
                "SELECT DESPES.*, (SELECT FIRST 1 R.ID_AD_REQ FROM AD_REQUISICAO R WHERE R.PK_AD_REQ = DESPES.PK_AD_REQ) "
                "ID_AD_REQ, MODLIC.DESCMOD || ' ' || DESPES.NUMLICMOD LICMOD, DESDIS.CODLO, DESDIS.CFPRO, "
                "DESDIS.PROJATIV, DESDIS.ACAO, DESDIS.EXTRA, DESDIS.EMPRESA, DESFOR.NOME, DESFOR.ENDER, DESFOR.CEP, "
                "DESFOR.CEPCI, DESFOR.COMPL, DESFOR.INSMF, TABEMPRESA.NOME EMPRESANOME, "
                "FONGRUPO.FONGRUPO || '.' || FONGRUPO.FONCODIGO FONTE, TABCATEC.NOME NCATEC, TABACAO.NOME NCFPRO, "
                "FONGRUPO.FONGRUPODESC FONTE_NOME, "
                "CASE WHEN DESDIS.EXTRA = 'S' THEN EXTRA.DESCRICAO ELSE TABUNIDADE.NOME END NCODLO, "
                "FONRO.DESCRICAO NFONRO, VG.VINGRUPONOME, VC.VINCODIGONOME, "
                "LPAD(DV.NDIV, 6, '0') || '/' || DV.ANODIV NRDIV, CADLICITACAO.CODMOD, CADLICITACAO.ANOMOD, "
                "MODLICANO.MASCMOD, MODLIC.DESCMODLEI, MODLIC.DESCMOD, MODLIC.SIGLAMOD, MODLICANO.MASCMOD MASCMODLIC, "
                "FONTE_STN.NOME FONTE_STN_NOME "
                "FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA = DESPES.FICHA "
                "LEFT JOIN TABUNIDADE ON TABUNIDADE.CODLO = DESDIS.CODLO "
                "LEFT JOIN EXTRA ON EXTRA.EXTRA = DESDIS.FICHA_EXTRA AND EXTRA.EMPRESA = DESDIS.EMPRESA "
                "LEFT JOIN DESFOR ON DESFOR.CODIF = DESPES.CODIF "
                "LEFT JOIN TABCATEC ON TABCATEC.CATEGORIA = DESPES.CATEGORIA AND TABCATEC.GRUPO = DESPES.GRUPO "
                "AND TABCATEC.MODALIDADE = DESPES.MODALIDADE AND TABCATEC.ELEMENTO = DESPES.ELEMENTO "
                "AND TABCATEC.DESDOBRO = DESPES.DESDOBRO "
                "LEFT JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = DESDIS.EMPRESA "
                "LEFT JOIN FONGRUPO ON FONGRUPO.FONGRUPO = DESDIS.FONGRUPO AND FONGRUPO.FONCODIGO = DESDIS.FONCODIGO "
                "LEFT JOIN FONRO ON FONRO.FONRO = DESPES.FONRO "
                "LEFT JOIN TABACAO ON TABACAO.PROJATIV = DESDIS.PROJATIV AND TABACAO.ACAO = DESDIS.ACAO "
                "LEFT JOIN VINGRUPO VG ON VG.VINGRUPO = DESPES.VINGRUPO "
                "LEFT JOIN VINCODIGO VC ON VC.VINGRUPO = DESPES.VINGRUPO AND VC.VINCODIGO = DESPES.VINCODIGO "
                "LEFT JOIN DIVIDA DV ON DV.PKDIV = DESPES.PKDIV "
                "LEFT JOIN CADLICITACAO ON CADLICITACAO.NLICITACAO = DESPES.NUMLIC "
                "LEFT JOIN MODLICANO ON MODLICANO.CODMOD = CADLICITACAO.CODMOD AND MODLICANO.ANOMOD = CADLICITACAO.ANOMOD "
                "LEFT JOIN MODLIC ON MODLIC.CODMOD = CADLICITACAO.CODMOD "
                "LEFT JOIN FONTE_STN ON FONTE_STN.CODIGO = COALESCE(DESDIS.FONTE_STN, DESPES.FONTE_STN) "
                "WHERE")
        + condicaoDetalhe(anoExercicio)
        + QStringLiteral(" AND DESDIS.EXTRA = 'N' AND EXTRACT(MONTH FROM DESPES.DATAE) = :MES");
    q.parametros.push_back({QStringLiteral("MES"), mes.trimmed().toInt()});
    return q;
}

} // namespace volda::reports::pessoal
