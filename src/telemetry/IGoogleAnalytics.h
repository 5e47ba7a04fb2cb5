#pragma once

#include <QString>

namespace volda::telemetry {

// Usage telemetry as the forms see it. PageView never waits and never
// reports a sending failure: hits go out in the background, and only when
// the computer is online and the login may be reported.
class IGoogleAnalytics {
public:
    virtual ~IGoogleAnalytics() = default;

    virtual void setAppName(const QString& name) = 0;
    virtual void setAppVersion(const QString& version) = 0;
    // False when the identifier cannot be taken.
    virtual bool setUserId(const QString& userId) = 0;

    // Starts one page-view hit; returns this object.
    virtual IGoogleAnalytics& PageView(const QString& page, const QString& title) = 0;
};

} // namespace volda::telemetry
