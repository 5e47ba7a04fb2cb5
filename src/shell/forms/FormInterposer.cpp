/*
 * Gives forms a common step on showing, built from small static helpers that work on Qt's
 * meta-object data. DoShow takes the class name for the page view, then looks for a known edit by
 * object name and sets its length by property name, so it needs no knowledge of the form's or the
 * edit's C++ type.
 */
#include "shell/forms/FormInterposer.h"

#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>
#include <QWidget>

#include "telemetry/GoogleAnalyticsProvider.h"

namespace volda::shell {

const QStringList& FormInterposer::ListaFormsIgnorados()
{
    static const QStringList names{
        QStringLiteral("TfrmAguardeVista"), QStringLiteral("TFrmFundo"),
        QStringLiteral("TFrmFundo2"),       QStringLiteral("TFrmFundo3"),
        QStringLiteral("TFrmFundo4"),       QStringLiteral("TFrmFundo5"),
        QStringLiteral("TFrmPesquisaEmpresa"),
    };
    return names;
}

QString FormInterposer::formClassName(const QObject& form)
{
    const QString name = QString::fromLatin1(form.metaObject()->className());
    // For "volda::shell::TFrmFundo" the last colon is at 13, so the name starts at 14:
    // "TFrmFundo".
    const qsizetype colon = name.lastIndexOf(u':');
    return colon < 0 ? name : name.mid(colon + 1);
}

QObject* FormInterposer::EncontraComponente(const QObject& form, const QStringList& names)
{
    const QList<QObject*> children = form.findChildren<QObject*>();
    // The names are the outer loop, so an earlier name wins even when a later one matches an
    // object found sooner in the tree. The search covers nested children too.
    for (const QString& wanted : names) {
        for (QObject* child : children) {
            if (child->objectName().compare(wanted, Qt::CaseInsensitive) == 0)
                return child;
        }
    }
    return nullptr;
}

bool FormInterposer::AtribuiPropriedade(QObject* component, const char* property, const QVariant& value)
{
    if (!component)
        return false;
    const QMetaObject* meta = component->metaObject();
    const int index = meta->indexOfProperty(property);
    if (index < 0 || !meta->property(index).isWritable())
        return false;
    return meta->property(index).write(component, value);
}

void FormInterposer::DoShow(QWidget& form, telemetry::GoogleAnalyticsProvider* telemetry)
{
    const QString className = formClassName(form);
    if (telemetry && !ListaFormsIgnorados().contains(className))
        telemetry->ObtemGoogleAnalytics().PageView(className, className);

    static const QStringList bondCodeEdits{
        QStringLiteral("EDITVINCCOD"), QStringLiteral("EDTVC"),       QStringLiteral("EDVINCOD"),
        QStringLiteral("EDVINCODIGO"), QStringLiteral("EDTVINCODIGO"),
    };
    // A form with none of these edits gives null here, which AtribuiPropriedade ignores.
    AtribuiPropriedade(EncontraComponente(form, bondCodeEdits), "maxLength", 4);
}

} // namespace volda::shell
