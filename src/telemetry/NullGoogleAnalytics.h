#pragma once

#include "telemetry/IGoogleAnalytics.h"

namespace volda::telemetry {

// Telemetry that sends nothing: what a provider without a factory hands out.
class NullGoogleAnalytics : public IGoogleAnalytics {
public:
    void setAppName(const QString& name) override;
    void setAppVersion(const QString& version) override;
    bool setUserId(const QString& userId) override;
    IGoogleAnalytics& PageView(const QString& page, const QString& title) override;
};

} // namespace volda::telemetry
