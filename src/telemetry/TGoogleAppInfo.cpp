/*
 * Guards the application's fields with one mutex: each public getter or setter passes a reference
 * to its field on to get or set, which takes the lock before touching the string.
 */
#include "telemetry/TGoogleAppInfo.h"

namespace volda::telemetry {

// The reference is taken without the lock, which is harmless because the string is read only under
// it; the caller gets a copy of its own.
QString TGoogleAppInfo::get(const QString& campo) const
{
    std::lock_guard lock(m_mutex);
    return campo;
}

TGoogleAppInfo& TGoogleAppInfo::set(QString& campo, const QString& value)
{
    std::lock_guard lock(m_mutex);
    campo = value;
    return *this;
}

QString TGoogleAppInfo::AppName() const { return get(m_appName); }
TGoogleAppInfo& TGoogleAppInfo::AppName(const QString& value) { return set(m_appName, value); }
QString TGoogleAppInfo::AppVersion() const { return get(m_appVersion); }
TGoogleAppInfo& TGoogleAppInfo::AppVersion(const QString& value) { return set(m_appVersion, value); }
QString TGoogleAppInfo::AppID() const { return get(m_appId); }
TGoogleAppInfo& TGoogleAppInfo::AppID(const QString& value) { return set(m_appId, value); }
QString TGoogleAppInfo::AppInstalerID() const { return get(m_appInstalerId); }
TGoogleAppInfo& TGoogleAppInfo::AppInstalerID(const QString& value) { return set(m_appInstalerId, value); }
QString TGoogleAppInfo::AppLicense() const { return get(m_appLicense); }
TGoogleAppInfo& TGoogleAppInfo::AppLicense(const QString& value) { return set(m_appLicense, value); }
QString TGoogleAppInfo::AppEdition() const { return get(m_appEdition); }
TGoogleAppInfo& TGoogleAppInfo::AppEdition(const QString& value) { return set(m_appEdition, value); }

// Reads the fields directly, because AppName() would lock the non-recursive m_mutex a second time.
// "App" and "2.1" give "App 2.1".
void TGoogleAppInfo::PrepareParams(ListaParametros& params) const
{
    std::lock_guard lock(m_mutex);
    DefineParametro(params, QStringLiteral("an"), m_appName + QLatin1Char(' ') + m_appVersion);
}

} // namespace volda::telemetry
