#pragma once

#include <QString>

#include "telemetry/HitWireFormat.h"
#include "telemetry/ICommand.h"

namespace volda::telemetry {

class TGoogleAnalytics;

// What every hit does when the send queue runs it: the client fills the
// common parameters, the hit adds "en" and its own ones (and the pairs that
// go out as "ep." parameters), and the client sends. The client outlives
// its hits: it shuts its queue down before it goes.
class GoogleAnalyticsHit : public ICommand {
public:
    explicit GoogleAnalyticsHit(TGoogleAnalytics& parent) : m_parent(&parent) {}

    void Execute() override;

    // The client's last-hit time when this hit was queued (read by "_ss").
    void setUltimoHit(qint64 segundos) { m_ultimoHit = segundos; }

protected:
    TGoogleAnalytics& parent() const { return *m_parent; }
    virtual QString NomeEvento() const = 0;
    virtual void MontaParametros(ListaParametros& params, ListaParametros& corpo) const = 0;

private:
    TGoogleAnalytics* m_parent;
    qint64 m_ultimoHit = 0;
};

} // namespace volda::telemetry
