#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "telemetry/IGoogleAnalytics.h"

namespace volda::telemetry {

// Hands out the program's one telemetry object. The application creates one
// provider at start-up (with the executable's version and the login handed
// over by the suite) and keeps it until the program ends; forms receive it.
class GoogleAnalyticsProvider {
public:
    using Factory = std::function<std::unique_ptr<IGoogleAnalytics>()>;

    // `factory` makes the telemetry object on first use; none gives the
    // object that sends nothing.
    GoogleAnalyticsProvider(QString appVersion, QString login, Factory factory = {});

    // The telemetry object, created on the first call. Every call sets its
    // application name to "VOLDA", its version and its user identifier (an
    // empty one when the login is refused).
    IGoogleAnalytics& ObtemGoogleAnalytics();

private:
    QString m_appVersion;
    QString m_login;
    Factory m_factory;
    std::unique_ptr<IGoogleAnalytics> m_object;
};

} // namespace volda::telemetry
