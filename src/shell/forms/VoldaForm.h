#pragma once

#include <utility>

#include <QShowEvent>

#include "shell/forms/FormInterposer.h"

namespace volda::telemetry {
class GoogleAnalyticsProvider;
}

namespace volda::shell {

// Base of the forms that report their showing to the usage telemetry:
// derive from VoldaForm<QDialog>, VoldaForm<QWidget> or
// VoldaForm<QMainWindow> and declare Q_OBJECT (the class name is the page
// reported). Every show (not a restore by the window system) runs
// FormInterposer::DoShow after the base class's own show handling.
template <class Base>
class VoldaForm : public Base {
public:
    // `telemetry` may be null: the form then reports nothing. The provider
    // must outlive the form.
    template <class... Args>
    explicit VoldaForm(telemetry::GoogleAnalyticsProvider* telemetry, Args&&... args)
        : Base(std::forward<Args>(args)...)
        , m_telemetry(telemetry)
    {
    }

    telemetry::GoogleAnalyticsProvider* telemetryProvider() const { return m_telemetry; }
    void setTelemetryProvider(telemetry::GoogleAnalyticsProvider* telemetry) { m_telemetry = telemetry; }

protected:
    void showEvent(QShowEvent* event) override
    {
        Base::showEvent(event);
        if (!event->spontaneous())
            FormInterposer::DoShow(*this, m_telemetry);
    }

private:
    telemetry::GoogleAnalyticsProvider* m_telemetry;
};

} // namespace volda::shell
