/*
 * Makes a blocking GET out of Qt's asynchronous one by running a local event loop until the reply
 * finishes, with a timer that aborts it on cancel or timeout.
 */
#include "telemetry/HttpGetSender.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace volda::telemetry {

bool HttpGetSender::Get(const QByteArray& url, const Cabecalhos& cabecalhos,
                        const std::atomic<bool>& cancelado, int timeoutMsecs)
{
    const QUrl alvo = QUrl::fromEncoded(url, QUrl::StrictMode);
    if (!alvo.isValid() || cancelado)
        return false;

    QNetworkAccessManager manager;
    // "localhost" is a name, not an address QHostAddress can parse, so it needs its own test.
    if (QHostAddress(alvo.host()).isLoopback() || alvo.host() == QLatin1String("localhost"))
        manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(alvo);
    for (const auto& [nome, valor] : cabecalhos)
        request.setRawHeader(nome, valor);

    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The cancel flag is a plain atomic: look at it often rather than wait
    // for a signal that cannot come.
    QTimer vigia;
    QElapsedTimer decorrido;
    decorrido.start();
    // abort() makes the reply emit finished, which ends the loop, so both early exits leave by the
    // normal way.
    QObject::connect(&vigia, &QTimer::timeout, &loop, [&] {
        if (cancelado || decorrido.elapsed() >= timeoutMsecs)
            reply->abort();
    });
    vigia.start(20);
    // If the reply had already finished, its signal would be past and the loop would never quit.
    if (!reply->isFinished())
        loop.exec();
    vigia.stop();
    const bool respondeu = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    delete reply;
    return respondeu;
}

} // namespace volda::telemetry
