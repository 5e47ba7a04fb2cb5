#pragma once

#include <mutex>

#include <QString>

#include "telemetry/HitWireFormat.h"

namespace volda::telemetry {

// Name and version of the application sent with every hit. Written on the
// user-interface thread, read by the sending worker: every access is locked.
// The identifier, installer, licence and edition are kept but never sent.
class TGoogleAppInfo {
public:
    QString AppName() const;
    TGoogleAppInfo& AppName(const QString& value);
    QString AppVersion() const;
    TGoogleAppInfo& AppVersion(const QString& value);
    QString AppID() const;
    TGoogleAppInfo& AppID(const QString& value);
    QString AppInstalerID() const;
    TGoogleAppInfo& AppInstalerID(const QString& value);
    QString AppLicense() const;
    TGoogleAppInfo& AppLicense(const QString& value);
    QString AppEdition() const;
    TGoogleAppInfo& AppEdition(const QString& value);

    // Sets "an" to the name, a blank and the version.
    void PrepareParams(ListaParametros& params) const;

private:
    QString get(const QString& campo) const;
    TGoogleAppInfo& set(QString& campo, const QString& value);

    mutable std::mutex m_mutex;
    QString m_appName, m_appVersion, m_appId, m_appInstalerId, m_appLicense, m_appEdition;
};

} // namespace volda::telemetry
