#pragma once

#include "telemetry/GoogleAnalyticsHit.h"

namespace volda::telemetry {

// A named event with pairs of its own. The pairs are the event's: the
// setter copies the given list.
class TGoogleAnalyticsEvent : public GoogleAnalyticsHit {
public:
    using GoogleAnalyticsHit::GoogleAnalyticsHit;

    QString Action() const { return m_action; }
    TGoogleAnalyticsEvent& Action(const QString& v) { m_action = v; return *this; }
    const ListaParametros& EventParams() const { return m_params; }
    TGoogleAnalyticsEvent& EventParams(const ListaParametros& v) { m_params = v; return *this; }
    TGoogleAnalyticsEvent& EventParam(const QString& name, const QString& value)
    {
        DefineParametro(m_params, name, value);
        return *this;
    }

protected:
    QString NomeEvento() const override { return m_action; }
    void MontaParametros(ListaParametros&, ListaParametros& corpo) const override
    {
        for (const auto& [nome, valor] : m_params)
            DefineParametro(corpo, nome, valor);
    }

private:
    QString m_action;
    ListaParametros m_params;
};

} // namespace volda::telemetry
