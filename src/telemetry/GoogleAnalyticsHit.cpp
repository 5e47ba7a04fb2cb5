/*
 * Builds a hit in a fixed order, common parameters, event name, then the hit's own, so a later
 * step can replace an earlier value.
 */
#include "telemetry/GoogleAnalyticsHit.h"

#include "telemetry/TGoogleAnalytics.h"

namespace volda::telemetry {

void GoogleAnalyticsHit::Execute()
{
    ListaParametros params;
    ListaParametros corpo;
    m_parent->PrepareParams(params, m_ultimoHit);
    DefineParametro(params, QStringLiteral("en"), NomeEvento());
    MontaParametros(params, corpo);
    m_parent->SendRequest(params, corpo);
}

} // namespace volda::telemetry
