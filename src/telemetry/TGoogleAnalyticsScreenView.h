#pragma once

#include "telemetry/GoogleAnalyticsHit.h"

namespace volda::telemetry {

// A screen view: the application name and the screen name go as pairs.
class TGoogleAnalyticsScreenView : public GoogleAnalyticsHit {
public:
    using GoogleAnalyticsHit::GoogleAnalyticsHit;

    QString ScreenName() const { return m_screenName; }
    TGoogleAnalyticsScreenView& ScreenName(const QString& v) { m_screenName = v; return *this; }

protected:
    QString NomeEvento() const override { return QStringLiteral("screen_view"); }
    void MontaParametros(ListaParametros& params, ListaParametros& corpo) const override;

private:
    QString m_screenName;
};

} // namespace volda::telemetry
