/*
 * Accepts every call and does nothing; setUserId reports success, so the provider does not treat
 * the login as refused.
 */
#include "telemetry/NullGoogleAnalytics.h"

namespace volda::telemetry {

void NullGoogleAnalytics::setAppName(const QString&) {}

void NullGoogleAnalytics::setAppVersion(const QString&) {}

bool NullGoogleAnalytics::setUserId(const QString&)
{
    return true;
}

IGoogleAnalytics& NullGoogleAnalytics::PageView(const QString&, const QString&)
{
    return *this;
}

} // namespace volda::telemetry
