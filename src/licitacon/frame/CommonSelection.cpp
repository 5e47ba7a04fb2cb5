#include "licitacon/frame/CommonSelection.h"

#include <QStringList>

#include "platform/db/Statement.h"

namespace volda::licitacon {

QString procurementDocumentedNotSent(const QString& z)
{
    return QStringLiteral(" and exists (select x.NUMLIC from VOLDA_EVENTO x where x.TIPO = 'L'"
                          " and x.NUMLIC = %1.NLICITACAO and (x.TIPO_DOCUMENTO is not null"
                          " and x.TIPO_DOCUMENTO <> ''))"
                          " and (%1.ENVIOU_TCE is null or %1.ENVIOU_TCE <> 'S')")
        .arg(z);
}

QString procurementPredicates(const Preparation& prep, const QString& a, const QString& z)
{
    return QStringLiteral(" and %1.DATAE <= :FIM and extract(year from %1.DATAE) >= :LICANO").arg(a)
           + procurementDocumentedNotSent(z) + prep.filter.andSql(a);
}

QString contractDocumentedNotSent(const QString& a)
{
    return QStringLiteral(" and exists (select x.CONTRATO from VOLDA_EVENTO x where x.TIPO = 'C'"
                          " and x.CONTRATO = %1.CODIGO and (x.TIPO_DOCUMENTO is not null"
                          " and x.TIPO_DOCUMENTO <> ''))"
                          " and (%1.ENVIOU_TCE is null or %1.ENVIOU_TCE <> 'S')")
        .arg(a);
}

QString contractPredicates(const Preparation& prep, const QString& a, const QString& entityAlias)
{
    return QStringLiteral(" and %1.DTASSI <= :FIM").arg(a) + contractDocumentedNotSent(a)
           + prep.filter.andSql(entityAlias);
}

QString contractNumber(const Preparation& prep, const QString& contratos)
{
    QString expr = prep.settings.campoNrContrato;
    expr.replace(QStringLiteral("a."), contratos + u'.');
    return expr;
}

void bindRun(db::Statement& st, const Preparation& prep)
{
    const QStringList names = st.parameterNames();
    if (names.contains(QStringLiteral("FIM"), Qt::CaseInsensitive))
        st.bind(QStringLiteral("FIM"), prep.fim);
    if (names.contains(QStringLiteral("LICANO"), Qt::CaseInsensitive))
        st.bind(QStringLiteral("LICANO"), prep.settings.licAno);
    prep.filter.bind(st);
}

} // namespace volda::licitacon
