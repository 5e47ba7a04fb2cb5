#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class QObject;
class QWidget;

namespace volda::telemetry {
class GoogleAnalyticsProvider;
}

namespace volda::shell {

// What every form derived from VoldaForm does when it is shown: report a
// page view (unless its class is excluded) and cap a bond-code edit at 4
// characters.
class FormInterposer {
public:
    // Form classes that report no page view; compared exactly.
    static const QStringList& ListaFormsIgnorados();

    // Class name of a form without its namespace ("TFrmFundo"). Forms must
    // declare Q_OBJECT for their own name to show.
    static QString formClassName(const QObject& form);

    // First object below `form` whose name matches an entry (entries in list
    // order, names compared without regard to case); null when none.
    static QObject* EncontraComponente(const QObject& form, const QStringList& names);

    // Sets a writable property of `component` when it has one by that name;
    // otherwise (or with no component) does nothing. True when set.
    static bool AtribuiPropriedade(QObject* component, const char* property, const QVariant& value);

    // The show hook. `telemetry` may be null (nothing reported).
    static void DoShow(QWidget& form, telemetry::GoogleAnalyticsProvider* telemetry);
};

} // namespace volda::shell
