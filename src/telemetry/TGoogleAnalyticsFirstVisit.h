#pragma once

#include "telemetry/TGoogleAnalyticsPageView.h"

namespace volda::telemetry {

// The first visit of an installation: a page view under another name.
class TGoogleAnalyticsFirstVisit : public TGoogleAnalyticsPageView {
public:
    using TGoogleAnalyticsPageView::TGoogleAnalyticsPageView;

protected:
    QString NomeEvento() const override { return QStringLiteral("first_visit"); }
};

} // namespace volda::telemetry
