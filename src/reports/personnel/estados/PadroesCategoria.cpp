#include "reports/personnel/estados/PadroesCategoria.h"

namespace volda::reports::pessoal::estados {

namespace {

void expande(const QString& padrao, QStringList& saida)
{
    const int abre = padrao.indexOf(u'{');
    if (abre < 0) {
        saida << padrao;
        return;
    }
    const int fecha = padrao.indexOf(u'}', abre);
    const QString antes = padrao.left(abre);
    const QString depois = padrao.mid(fecha + 1);
    for (const QString& opcao : padrao.mid(abre + 1, fecha - abre - 1).split(u','))
        expande(antes + opcao.trimmed() + depois, saida);
}

} // namespace

QStringList expandePadroes(std::initializer_list<const char*> padroes)
{
    return expandePadroes(std::vector<const char*>(padroes));
}

QStringList expandePadroes(const std::vector<const char*>& padroes)
{
    QStringList saida;
    for (const char* p : padroes) {
        QString t = QString::fromLatin1(p);
        t.replace(QStringLiteral("M7"), QStringLiteral("{71,72,73,74,90,95,96}"));
        expande(t, saida);
    }
    return saida;
}

QString likes(const QString& coluna, const QStringList& padroes)
{
    QStringList termos;
    for (const QString& p : padroes)
        termos << QStringLiteral("(%1 LIKE '%2')").arg(coluna, p);
    return termos.join(QStringLiteral(" OR "));
}

QString troca(QString texto, std::initializer_list<std::pair<const char*, const char*>> pares)
{
    for (const auto& [de, para] : pares)
        texto.replace(QString::fromLatin1(de), QString::fromLatin1(para));
    return texto;
}

QString comparacao(const QString& filtroAno)
{
    return filtroAno.trimmed() == QStringLiteral(">=") ? QStringLiteral(">=") : QStringLiteral("<=");
}

QString filtroEmpresa(const EstadoAnexoRgf1& e)
{
    QString f = e.filtroEmpresa;
    if (!f.isEmpty() && !f.endsWith(u' '))
        f += u' ';
    return f;
}

std::vector<std::pair<QString, db::Value>> parametros(const EstadoAnexoRgf1& e, const QString& mesReferencia)
{
    return {
        {QStringLiteral("MES"), mesReferencia.trimmed().toInt()},
        {QStringLiteral("EXTRA"), e.filtroExtra.trimmed().isEmpty() ? QStringLiteral("N") : e.filtroExtra.trimmed()},
        {QStringLiteral("ANO_RESTOS"), e.anoRestos},
        {QStringLiteral("EMPRESA"), e.entidade.trimmed()},
    };
}

namespace {

QString unidade(bool comUnidade, const char* despesa, const char* dotacao)
{
    return comUnidade ? QStringLiteral("LEFT JOIN TABUNIDADE TU ON TU.CODLO = coalesce(%1.CODLO_ANT, %2.CODLO) ")
                            .arg(QLatin1String(despesa), QLatin1String(dotacao))
                      : QString();
}

} // namespace

namespace {

QString cabecalhoLiquidacao(bool comUnidade)
{
    return QStringLiteral("SELECT right('00'||EXTRACT(MONTH FROM A.DATAE),2) MES, CAST(SUM(A.VADEM) AS NUMERIC(14,2)) "
                          "AS VALORMES FROM VIEWLIQ A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
                          "INNER JOIN DESDIS C ON C.FICHA = B.FICHA INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA ")
        + unidade(comUnidade, "B", "C") + QStringLiteral("WHERE C.EXTRA = 'N' ");
}

} // namespace

QString liquidacaoMensal(const QString& k, bool comUnidade, const QString& fe, const QString& c)
{
    return cabecalhoLiquidacao(comUnidade) + k + QStringLiteral("AND EXTRACT(MONTH FROM A.DATAE) ") + c
        + QStringLiteral(" :MES ") + fe + QStringLiteral("GROUP BY 1 ");
}

QString liquidacaoMensal(const QString& k, const QString& condicaoMes, const QString& fe)
{
    return cabecalhoLiquidacao(false) + k + condicaoMes + fe + QStringLiteral("GROUP BY 1 ");
}

QString linhaRestos(const QString& k, const QString& extra, bool comUnidade, const QString& fe)
{
    return QStringLiteral("SELECT 'RE' MES, CAST(SUM(A.VADEM) AS NUMERIC(14,2)) - "
                          "(SELECT CAST(COALESCE(SUM(V.VADEM),0) AS NUMERIC(14,2)) FROM VIEWLIQ V "
                          "INNER JOIN DESPES Z ON Z.PKEMP = V.PKEMP INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA "
                          "INNER JOIN TABEMPRESA T ON T.EMPRESA = Y.EMPRESA ")
        + unidade(comUnidade, "Z", "Y") + QStringLiteral("WHERE Y.EXTRA = ") + extra + u' '
        + troca(k, {{"B.", "Z."}, {"C.", "Y."}}) + QStringLiteral(" AND EXTRACT(YEAR FROM V.DATAE) = :ANO_RESTOS ")
        + troca(fe, {{"C.", "Y."}})
        + QStringLiteral(") AS VALORMES FROM DESPES A INNER JOIN DESDIS C ON C.FICHA = A.FICHA "
                         "INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA ")
        + unidade(comUnidade, "A", "C") + QStringLiteral("WHERE C.EXTRA = ") + extra + u' '
        + troca(k, {{"B.", "A."}}) + QStringLiteral(" AND EXTRACT(YEAR FROM A.DATAE) = :ANO_RESTOS ") + fe;
}

QString consultaLiquidacao(const QString& k, const QString& extra, bool comUnidade, const QString& fe,
                           const QString& c)
{
    return liquidacaoMensal(k, comUnidade, fe, c) + QStringLiteral("UNION ALL ")
        + linhaRestos(k, extra, comUnidade, fe) + QStringLiteral("ORDER BY 1");
}

} // namespace volda::reports::pessoal::estados
