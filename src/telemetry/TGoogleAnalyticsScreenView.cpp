/*
 * Fills a screen view's pairs, reading the application name from the client at that moment, not
 * when the hit was made.
 */
#include "telemetry/TGoogleAnalyticsScreenView.h"

#include "telemetry/TGoogleAnalytics.h"

namespace volda::telemetry {

void TGoogleAnalyticsScreenView::MontaParametros(ListaParametros&, ListaParametros& corpo) const
{
    DefineParametro(corpo, QStringLiteral("app_name"), parent().AppInfo().AppName());
    DefineParametro(corpo, QStringLiteral("screen_name"), m_screenName);
}

} // namespace volda::telemetry
