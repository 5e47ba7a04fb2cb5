/*
 * Builds the "error" hit: the setters store the two values and return the object so calls can be
 * chained, and MontaParametros writes both into corpo, leaving the first list untouched.
 */
#pragma once

#include "telemetry/GoogleAnalyticsHit.h"

namespace volda::telemetry {

// An error report: the description and "fatal" ("-1" or "0") go as pairs.
class TGoogleAnalyticsException : public GoogleAnalyticsHit {
public:
    using GoogleAnalyticsHit::GoogleAnalyticsHit;

    QString Description() const { return m_description; }
    TGoogleAnalyticsException& Description(const QString& v) { m_description = v; return *this; }
    bool isFatal() const { return m_isFatal; }
    TGoogleAnalyticsException& isFatal(bool v) { m_isFatal = v; return *this; }

protected:
    QString NomeEvento() const override { return QStringLiteral("error"); }
    void MontaParametros(ListaParametros&, ListaParametros& corpo) const override
    {
        DefineParametro(corpo, QStringLiteral("description"), m_description);
        // Without a call to isFatal(true) the flag keeps its initial false and "0" goes out;
        // isFatal(true) gives "-1".
        DefineParametro(corpo, QStringLiteral("fatal"),
                        m_isFatal ? QStringLiteral("-1") : QStringLiteral("0"));
    }

private:
    QString m_description;
    bool m_isFatal = false;
};

} // namespace volda::telemetry
