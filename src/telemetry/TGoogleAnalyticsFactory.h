/*
 * Creates each kind of hit under shared ownership, so that a hit can outlive the call that made
 * it, for instance while it waits in the send queue. The parent comes by reference and is not
 * owned; it has to outlive the hit, since a screen view reads the client again when its pairs are
 * built.
 */
#pragma once

#include <memory>

#include "telemetry/TGoogleAnalyticsEvent.h"
#include "telemetry/TGoogleAnalyticsException.h"
#include "telemetry/TGoogleAnalyticsFirstVisit.h"
#include "telemetry/TGoogleAnalyticsPageView.h"
#include "telemetry/TGoogleAnalyticsScreenView.h"

namespace volda::telemetry {

// Makes the hits of a client (their parent), empty and ready to be filled.
class TGoogleAnalyticsFactory {
public:
    // The screen name stays empty until the caller sets it through ScreenName().
    static std::shared_ptr<TGoogleAnalyticsScreenView> ScreeView(TGoogleAnalytics& parent)
    {
        return std::make_shared<TGoogleAnalyticsScreenView>(parent);
    }
    static std::shared_ptr<TGoogleAnalyticsPageView> PageView(TGoogleAnalytics& parent)
    {
        return std::make_shared<TGoogleAnalyticsPageView>(parent);
    }
    static std::shared_ptr<TGoogleAnalyticsFirstVisit> FirstVisit(TGoogleAnalytics& parent)
    {
        return std::make_shared<TGoogleAnalyticsFirstVisit>(parent);
    }
    static std::shared_ptr<TGoogleAnalyticsEvent> Event(TGoogleAnalytics& parent)
    {
        return std::make_shared<TGoogleAnalyticsEvent>(parent);
    }
    static std::shared_ptr<TGoogleAnalyticsException> Exception(TGoogleAnalytics& parent)
    {
        return std::make_shared<TGoogleAnalyticsException>(parent);
    }
};

} // namespace volda::telemetry
