#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include <QString>

#include "telemetry/GoogleAnalyticsHit.h"
#include "telemetry/HttpGetSender.h"
#include "telemetry/IGoogleAnalytics.h"
#include "telemetry/TGoogleAnalyticsInvoker.h"
#include "telemetry/TGoogleAppInfo.h"

namespace volda::telemetry {

// The usage-telemetry client: reports page views (and the other hit kinds)
// to the analytics collection endpoint as HTTP GET requests whose query
// carries the hit. Hits are built on the caller's thread and sent by the
// send queue's worker; nothing is sent while the computer is offline, when
// the trimmed user is empty or the suite's administrator login, or while
// the measurement identifier is empty. No failure reaches the caller: a hit
// that cannot go is lost.
class TGoogleAnalytics : public IGoogleAnalytics {
public:
    using Transporte = std::function<void(const QByteArray& url, const HttpGetSender::Cabecalhos&,
                                          const std::atomic<bool>& cancelado)>;

    struct Configuracao {
        QString googlePropertyId;
        QString userId;
        // Kolv.ini of the configuration folder; its "analytics" section
        // gets the keys it lacks when the client is created.
        QString arquivoKolv;
        // The entity's city and state, written when the keys are missing.
        QString cidade;
        QString estado;
        // The suite's administrator login: never reported.
        QString loginAdministrador;
        // Scheme and host of the endpoint; the URL is this + "/g/collect".
        QString enderecoColeta;
        QString codigoGtm;
        // Taken from the system when empty.
        QString nomePlataforma, versaoPlataforma, resolucaoTela, profundidadeTela;
        // Empty: the system's reachability, HttpGetSender, the local clock.
        std::function<bool()> online;
        Transporte transporte;
        std::function<qint64()> relogio;
        // Hits that may wait for sending; more are dropped.
        int capacidadeFila = 32;
    };

    // Reads and completes the "analytics" section of the settings file and
    // takes the platform's name, version and screen; call on the
    // user-interface thread.
    explicit TGoogleAnalytics(Configuracao configuracao);
    // Gives running hits up to 500 ms, then abandons the rest.
    ~TGoogleAnalytics() override;

    void setAppName(const QString& name) override;
    void setAppVersion(const QString& version) override;
    bool setUserId(const QString& userId) override;
    TGoogleAnalytics& PageView(const QString& APage, const QString& ATitle) override;

    QString GooglePropertyID() const;
    TGoogleAnalytics& GooglePropertyID(const QString& value);
    QString ClienteID() const;
    TGoogleAnalytics& ClienteID(const QString& value);
    QString UserID() const;
    TGoogleAnalytics& UserID(const QString& value);
    QString SystemPlatform() const { return m_nomePlataforma; }
    QString ScreenResolution() const { return m_resolucaoTela; }
    QString URL() const;
    TGoogleAnalytics& URL(const QString& value);
    TGoogleAppInfo& AppInfo() { return m_appInfo; }

    TGoogleAnalytics& Event(const QString& AAction, const ListaParametros& AParams);
    TGoogleAnalytics& Exception(const QString& ADescription, bool AIsFatal);
    TGoogleAnalytics& ScreenView(const QString& AScreenName);
    TGoogleAnalytics& FirstVisit(const QString& APage, const QString& ATitle);
    TGoogleAnalytics& FormOpen(const QString& pFormName);
    TGoogleAnalytics& StartSession(const QString& APage, const QString& ATitle);
    TGoogleAnalytics& EndSession();

    // On the sending worker: the common parameters of a hit queued when the
    // last-hit time was `ultimoHit` (counts the hit).
    void PrepareParams(ListaParametros& params, qint64 ultimoHit);
    // On the sending worker: sends one hit (or drops it, see the class).
    void SendRequest(ListaParametros params, const ListaParametros& body);

    // What the settings file gave at creation.
    QString Cidade() const { return m_cidade; }
    QString Estado() const { return m_estado; }
    QString Pais() const { return m_pais; }
    bool PrimeiraAbertura() const { return m_primeiraAbertura; }

    // Waits until every queued hit has been handled; false on timeout.
    bool waitForIdle(int msecs) { return m_invoker.waitForIdle(msecs); }

    // Local date and time as seconds since 1970 read as if it were UTC.
    static qint64 UnixLocal();

private:
    void LeConfiguracao(const QString& arquivo, const QString& cidade, const QString& estado);
    TGoogleAnalytics& Enfileira(const std::shared_ptr<GoogleAnalyticsHit>& hit);
    qint64 agora() const;
    bool usuarioReportavel() const;

    mutable std::mutex m_mutex;
    QString m_googlePropertyId, m_clienteId, m_userId, m_url, m_host;
    const QString m_loginAdministrador;
    const QString m_codigoGtm;
    QString m_nomePlataforma, m_versaoPlataforma, m_resolucaoTela, m_profundidadeTela;
    QString m_cidade, m_estado, m_pais;
    bool m_primeiraAbertura = true;
    qint64 m_sessao = 0;
    std::atomic<qint64> m_contador{0};
    std::atomic<qint64> m_ultimoHit{0};
    std::function<bool()> m_online;
    Transporte m_transporte;
    std::function<qint64()> m_relogio;
    TGoogleAppInfo m_appInfo;
    // Last member: shut down (and its worker joined) before the rest goes.
    TGoogleAnalyticsInvoker m_invoker;
};

} // namespace volda::telemetry
