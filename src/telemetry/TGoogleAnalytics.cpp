/*
 * Turns calls from the forms into hits that a background worker sends. The methods that report
 * something build a hit and pass it to Enfileira; when the worker runs it, the hit calls back
 * PrepareParams for the common parameters and SendRequest, which decides whether it may go out.
 * The identifiers and the address are read and written under m_mutex and copied out, so the lock
 * is not held during a request. Construction settles identity, session, platform and address
 * before a hit can be queued.
 */
#include "telemetry/TGoogleAnalytics.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>
#include <QSysInfo>
#include <QUrl>

#include "platform/ini/IniFile.h"
#include "telemetry/ConexaoInternet.h"
#include "telemetry/TGoogleAnalyticsFactory.h"
#include "telemetry/TelemetryDeployment.h"

namespace volda::telemetry {

namespace {

const QString kSecao = QStringLiteral("analytics");

// Ten digits, the first from 1 to 7 and the others from 0 to 8, then "."
// and the given time.
QString NovoClienteId(qint64 unix)
{
    QRandomGenerator* gerador = QRandomGenerator::global();
    QString id;
    id += QChar(u'1' + gerador->bounded(7));
    for (int i = 0; i < 9; ++i)
        id += QChar(u'0' + gerador->bounded(9));
    return id + QLatin1Char('.') + QString::number(unix);
}

QString Aspas(const QString& texto)
{
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

} // namespace

// Local wall-clock time counted as if it were UTC, so it is off from true Unix time by the zone's
// offset: 15:00 at UTC-3 gives the count for 15:00 UTC, 10800 seconds ahead. Compare it only with
// values from the same clock.
qint64 TGoogleAnalytics::UnixLocal()
{
    const QDateTime agora = QDateTime::currentDateTime();
    return QDateTime(agora.date(), agora.time(), Qt::UTC).toSecsSinceEpoch();
}

TGoogleAnalytics::TGoogleAnalytics(Configuracao c)
    : m_googlePropertyId(c.googlePropertyId)
    , m_userId(c.userId)
    , m_loginAdministrador(c.loginAdministrador)
    , m_codigoGtm(c.codigoGtm)
    , m_nomePlataforma(c.nomePlataforma)
    , m_versaoPlataforma(c.versaoPlataforma)
    , m_resolucaoTela(c.resolucaoTela)
    , m_profundidadeTela(c.profundidadeTela)
    , m_online(c.online ? std::move(c.online) : TesteConexaoInternet())
    , m_transporte(std::move(c.transporte))
    , m_relogio(std::move(c.relogio))
    , m_invoker(c.capacidadeFila)
{
    // The default transport drops Get's result, so an unanswered hit is not tried again.
    if (!m_transporte) {
        m_transporte = [](const QByteArray& url, const HttpGetSender::Cabecalhos& cabecalhos,
                          const std::atomic<bool>& cancelado) {
            HttpGetSender::Get(url, cabecalhos, cancelado);
        };
    }
    // One reading serves both values, so the part of the new client identifier after the dot
    // equals the session number. agora() uses m_relogio, which must be set by now.
    const qint64 unix = agora();
    m_clienteId = NovoClienteId(unix);
    m_sessao = unix;

    if (m_nomePlataforma.isEmpty())
        m_nomePlataforma = QSysInfo::productType();
    if (m_versaoPlataforma.isEmpty())
        m_versaoPlataforma = QSysInfo::kernelVersion();
    // Without a QGuiApplication there is no screen to ask and the texts stay empty, which leaves
    // "sr" and "sd" out of the hits. A 1920 by 1080 screen of depth 24 gives "1920x1080" and
    // "24-bits".
    if (m_resolucaoTela.isEmpty() || m_profundidadeTela.isEmpty()) {
        const QScreen* tela = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                  ? QGuiApplication::primaryScreen()
                                  : nullptr;
        if (tela && m_resolucaoTela.isEmpty())
            m_resolucaoTela = QStringLiteral("%1x%2").arg(tela->size().width()).arg(tela->size().height());
        if (tela && m_profundidadeTela.isEmpty())
            m_profundidadeTela = QString::number(tela->depth()) + QStringLiteral("-bits");
    }

    LeConfiguracao(c.arquivoKolv, c.cidade, c.estado);

    const QString endereco = c.enderecoColeta.isEmpty() ? QString::fromLatin1(kEnderecoColeta)
                                                        : c.enderecoColeta;
    m_url = endereco + QStringLiteral("/g/collect");
    m_host = QUrl(endereco).host();
}

TGoogleAnalytics::~TGoogleAnalytics()
{
    // Hits hold a plain pointer to this object, so the queue has to be shut down here, before the
    // members they use are destroyed.
    m_invoker.Shutdown(500);
}

qint64 TGoogleAnalytics::agora() const
{
    return m_relogio ? m_relogio() : UnixLocal();
}

void TGoogleAnalytics::LeConfiguracao(const QString& arquivo, const QString& cidade,
                                      const QString& estado)
{
    if (arquivo.isEmpty()) {
        // No settings file: as when it cannot be read or written.
        m_primeiraAbertura = true;
        return;
    }
    ini::IniFile ini(arquivo);
    QStringList escritas;
    // A missing key is written first, then read. An unknown city or state is
    // not written, so that a later start that knows it can still fill it in.
    auto le = [&](const QString& chave, const QString& valor) {
        if (!ini.hasKey(kSecao, chave) && !valor.isEmpty()) {
            ini.writeString(kSecao, chave, valor);
            escritas << chave;
        }
        return ini.readString(kSecao, chave, valor);
    };
    m_cidade = le(QStringLiteral("cidade"), cidade);
    m_estado = le(QStringLiteral("estado"), estado);
    m_pais = le(QStringLiteral("pais"), QStringLiteral("Brasil"));
    // Checked before le() runs, because le() creates the key. On the first start the key is
    // missing, "N" is written and the flag is true; the next start reads "N" and the flag is
    // false. An "S" in the file makes it true again.
    const bool faltavaFirstOpen = !ini.hasKey(kSecao, QStringLiteral("first_open"));
    const QString firstOpen = le(QStringLiteral("first_open"), QStringLiteral("N"));
    m_primeiraAbertura = faltavaFirstOpen || firstOpen == QLatin1String("S");

    // Nothing is saved when no key was added. After a failed save only keys added in this call are
    // cleared: with "cidade" already in the file and "pais" missing, the city keeps its value and
    // the country becomes empty.
    if (!escritas.isEmpty() && !ini.save()) {
        // The keys could not be written: what they would have held is lost.
        if (escritas.contains(QStringLiteral("cidade")))
            m_cidade.clear();
        if (escritas.contains(QStringLiteral("estado")))
            m_estado.clear();
        if (escritas.contains(QStringLiteral("pais")))
            m_pais.clear();
        m_primeiraAbertura = true;
    }
}

void TGoogleAnalytics::setAppName(const QString& name)
{
    m_appInfo.AppName(name);
}

void TGoogleAnalytics::setAppVersion(const QString& version)
{
    m_appInfo.AppVersion(version);
}

bool TGoogleAnalytics::setUserId(const QString& userId)
{
    // Any text is accepted, even an empty one; usuarioReportavel() decides at sending time whether
    // hits go out under it.
    UserID(userId);
    return true;
}

QString TGoogleAnalytics::GooglePropertyID() const
{
    std::lock_guard lock(m_mutex);
    return m_googlePropertyId;
}

TGoogleAnalytics& TGoogleAnalytics::GooglePropertyID(const QString& value)
{
    std::lock_guard lock(m_mutex);
    m_googlePropertyId = value;
    return *this;
}

QString TGoogleAnalytics::ClienteID() const
{
    std::lock_guard lock(m_mutex);
    return m_clienteId;
}

TGoogleAnalytics& TGoogleAnalytics::ClienteID(const QString& value)
{
    std::lock_guard lock(m_mutex);
    m_clienteId = value;
    return *this;
}

QString TGoogleAnalytics::UserID() const
{
    std::lock_guard lock(m_mutex);
    return m_userId;
}

TGoogleAnalytics& TGoogleAnalytics::UserID(const QString& value)
{
    std::lock_guard lock(m_mutex);
    m_userId = value;
    return *this;
}

QString TGoogleAnalytics::URL() const
{
    std::lock_guard lock(m_mutex);
    return m_url;
}

TGoogleAnalytics& TGoogleAnalytics::URL(const QString& value)
{
    // Address and host change under one lock, so SendRequest copies a matching pair. The value is
    // taken whole: unlike the constructor, this adds no "/g/collect".
    std::lock_guard lock(m_mutex);
    m_url = value;
    m_host = QUrl(value).host();
    return *this;
}

TGoogleAnalytics& TGoogleAnalytics::Enfileira(const std::shared_ptr<GoogleAnalyticsHit>& hit)
{
    // Without a measurement identifier there is nowhere to report to; the
    // caller (a form being shown) must not be disturbed by that.
    if (GooglePropertyID().trimmed().isEmpty())
        return *this;
    try {
        // The hit takes the previous hit's time before m_ultimoHit moves on below; the other way
        // round, "_ss" would compare the hit with its own queueing time.
        hit->setUltimoHit(m_ultimoHit.load());
        // A hit the queue refuses is dropped and the caller is not told.
        if (m_invoker.Add(hit))
            m_invoker.Execute();
    } catch (...) {
        // Starting a hit never fails the caller.
    }
    m_ultimoHit = agora();
    return *this;
}

TGoogleAnalytics& TGoogleAnalytics::PageView(const QString& APage, const QString& ATitle)
{
    auto hit = TGoogleAnalyticsFactory::PageView(*this);
    hit->Page(APage).Title(ATitle);
    return Enfileira(hit);
}

TGoogleAnalytics& TGoogleAnalytics::FirstVisit(const QString& APage, const QString& ATitle)
{
    auto hit = TGoogleAnalyticsFactory::FirstVisit(*this);
    hit->Page(APage).Title(ATitle);
    return Enfileira(hit);
}

TGoogleAnalytics& TGoogleAnalytics::FormOpen(const QString& pFormName)
{
    auto hit = TGoogleAnalyticsFactory::PageView(*this);
    // An opened form is reported as a page view, with the application name as host, the form name
    // as page and no title.
    hit->DocumentHostName(m_appInfo.AppName()).Page(pFormName).Title(QString());
    return Enfileira(hit);
}

TGoogleAnalytics& TGoogleAnalytics::ScreenView(const QString& AScreenName)
{
    auto hit = TGoogleAnalyticsFactory::ScreeView(*this);
    hit->ScreenName(AScreenName);
    return Enfileira(hit);
}

TGoogleAnalytics& TGoogleAnalytics::Event(const QString& AAction, const ListaParametros& AParams)
{
    auto hit = TGoogleAnalyticsFactory::Event(*this);
    hit->Action(AAction).EventParams(AParams);
    return Enfileira(hit);
}

TGoogleAnalytics& TGoogleAnalytics::Exception(const QString& ADescription, bool AIsFatal)
{
    auto hit = TGoogleAnalyticsFactory::Exception(*this);
    hit->Description(ADescription).isFatal(AIsFatal);
    return Enfileira(hit);
}

TGoogleAnalytics& TGoogleAnalytics::StartSession(const QString& APage, const QString& ATitle)
{
    // DefineParametro skips empty values, so an unknown city or a missing login leaves no pair
    // behind.
    ListaParametros pares;
    DefineParametro(pares, QStringLiteral("user_city"), m_cidade);
    DefineParametro(pares, QStringLiteral("user_region"), m_estado);
    DefineParametro(pares, QStringLiteral("user_country"), m_pais);
    DefineParametro(pares, QStringLiteral("app_version"), m_appInfo.AppVersion());
    DefineParametro(pares, QStringLiteral("user_login"), UserID());
    Event(QStringLiteral("session_start"), pares);
    // The first visit is queued after the session start. Clearing the flag keeps a second
    // StartSession on this object from reporting it again.
    if (m_primeiraAbertura) {
        FirstVisit(APage, ATitle);
        m_primeiraAbertura = false;
    }
    return *this;
}

TGoogleAnalytics& TGoogleAnalytics::EndSession()
{
    Event(QStringLiteral("session_end"), {});
    // Has to follow Event(), which sets m_ultimoHit itself. With zero here, the next hit finds the
    // clock ahead and sends "_ss" as "1".
    m_ultimoHit = 0;
    return *this;
}

void TGoogleAnalytics::PrepareParams(ListaParametros& params, qint64 ultimoHit)
{
    // Counts each hit that reaches this point, including those SendRequest then drops, so the
    // "seg" values that go out can have gaps.
    const qint64 seg = ++m_contador;
    QString propertyId, clienteId, userId;
    {
        // The three identifiers are copied together, as the setters may run on another thread
        // meanwhile.
        std::lock_guard lock(m_mutex);
        propertyId = m_googlePropertyId;
        clienteId = m_clienteId;
        userId = m_userId;
    }
    // Goes through DefineParametro, so a parameter with an empty value is left out and the order
    // of the calls below is the order in the URL.
    auto p = [&params](const char* nome, const QString& valor) {
        DefineParametro(params, QString::fromLatin1(nome), valor);
    };
    p("v", QStringLiteral("2"));
    p("tid", propertyId);
    p("cid", clienteId);
    p("uid", userId);
    p("ul", QStringLiteral("pt-br"));
    p("sr", m_resolucaoTela);
    p("uap", m_nomePlataforma);
    p("uapv", m_versaoPlataforma);
    m_appInfo.PrepareParams(params);
    p("ds", QStringLiteral("app"));
    // The commas stay when a part is empty: no state gives a text such as "city,,Brasil".
    p("geoid", m_cidade + QLatin1Char(',') + m_estado + QLatin1Char(',') + m_pais);
    p("de", QStringLiteral("UTF-8"));
    p("sd", m_profundidadeTela);
    p("gtm", m_codigoGtm);
    p("uaw", QStringLiteral("0"));
    p("_s", QStringLiteral("1"));
    p("sid", QString::number(m_sessao));
    p("sct", QStringLiteral("1"));
    p("seg", QString::number(seg));
    p("_ee", QStringLiteral("1"));
    // Compares whole seconds when the hit runs, not when it was queued: with a last hit at 1000,
    // running at 1000 gives "0" and at 1001 gives "1".
    p("_ss", agora() > ultimoHit ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TGoogleAnalytics::usuarioReportavel() const
{
    // Blanks around the login are ignored, so a login of blanks alone counts as none. The
    // comparison with the administrator's login is case-sensitive.
    const QString usuario = UserID().trimmed();
    return !usuario.isEmpty() && usuario != m_loginAdministrador;
}

void TGoogleAnalytics::SendRequest(ListaParametros params, const ListaParametros& body)
{
    // Connection and login are tested here, on sending, so a hit queued while offline still goes
    // out if the computer is online by the time it runs.
    if (!m_online || !m_online())
        return;
    if (!usuarioReportavel())
        return;

    QString url, host;
    {
        std::lock_guard lock(m_mutex);
        url = m_url;
        host = m_host;
    }
    const HttpGetSender::Cabecalhos cabecalhos{
        {"authority", host.toUtf8()},
        {"accept", "*/*"},
        {"accept-language", "pt-BR,pt;q=0.9,en-US;q=0.8,en;q=0.7"},
        {"content-length", "0"},
        {"sec-ch-ua", (Aspas(m_appInfo.AppName()) + QStringLiteral(";v=")
                       + Aspas(m_appInfo.AppVersion())).toUtf8()},
        {"sec-ch-ua-mobile", "?0"},
        {"sec-ch-ua-platform", Aspas(QStringLiteral("Linux")).toUtf8()},
        {"sec-fetch-mode", "no-cors"},
        {"sec-fetch-site", "cross-site"},
    };
    // The prefix keeps a pair from replacing a common parameter: one named "v" goes out as "ep.v"
    // and leaves the "v" set by PrepareParams alone. params is this call's own copy, so the hit's
    // list does not change.
    for (const auto& [nome, valor] : body)
        DefineParametro(params, QStringLiteral("ep.") + nome, valor);
    // The queue's cancel flag goes along so that a request already under way can be cut short.
    m_transporte(MontaUrlHit(url, params), cabecalhos, m_invoker.cancelado());
}

} // namespace volda::telemetry
