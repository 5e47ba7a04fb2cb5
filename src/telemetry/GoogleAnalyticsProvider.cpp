/*
 * Creates the telemetry object on demand and renews its name, version and user on every request,
 * so callers get it ready for use.
 */
#include "telemetry/GoogleAnalyticsProvider.h"

#include "telemetry/NullGoogleAnalytics.h"

namespace volda::telemetry {

GoogleAnalyticsProvider::GoogleAnalyticsProvider(QString appVersion, QString login, Factory factory)
    : m_appVersion(std::move(appVersion))
    , m_login(std::move(login))
    , m_factory(std::move(factory))
{
}

IGoogleAnalytics& GoogleAnalyticsProvider::ObtemGoogleAnalytics()
{
    if (!m_object) {
        if (m_factory)
            m_object = m_factory();
        // Also covers a factory that returns null, so m_object can be dereferenced below.
        if (!m_object)
            m_object = std::make_unique<NullGoogleAnalytics>();
    }
    m_object->setAppName(QStringLiteral("VOLDA"));
    m_object->setAppVersion(m_appVersion);
    if (!m_object->setUserId(m_login))
        m_object->setUserId(QString());
    return *m_object;
}

} // namespace volda::telemetry
