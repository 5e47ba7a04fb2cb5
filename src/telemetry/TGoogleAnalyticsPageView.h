#pragma once

#include "telemetry/GoogleAnalyticsHit.h"

namespace volda::telemetry {

// A page view: "dl" is the page and "dt" the title; the host name is kept
// but not sent.
class TGoogleAnalyticsPageView : public GoogleAnalyticsHit {
public:
    using GoogleAnalyticsHit::GoogleAnalyticsHit;

    QString DocumentHostName() const { return m_hostName; }
    TGoogleAnalyticsPageView& DocumentHostName(const QString& v) { m_hostName = v; return *this; }
    QString Page() const { return m_page; }
    TGoogleAnalyticsPageView& Page(const QString& v) { m_page = v; return *this; }
    QString Title() const { return m_title; }
    TGoogleAnalyticsPageView& Title(const QString& v) { m_title = v; return *this; }

protected:
    QString NomeEvento() const override { return QStringLiteral("page_view"); }
    void MontaParametros(ListaParametros& params, ListaParametros&) const override
    {
        DefineParametro(params, QStringLiteral("dl"), m_page);
        DefineParametro(params, QStringLiteral("dt"), m_title);
    }

private:
    QString m_hostName, m_page, m_title;
};

} // namespace volda::telemetry
