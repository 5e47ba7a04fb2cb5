/*
 * Lets tests inspect telemetry requests without a network. testConfig builds a client
 * configuration whose transport callback appends each URL and its headers to a RecordingTransport.
 * A test then reads a snapshot through taken() and checks decoded query values on each Request.
 */
#pragma once

#include <mutex>
#include <vector>

#include <QUrlQuery>

#include "telemetry/TGoogleAnalytics.h"

namespace volda::telemetrytest {

// Stands in for the network: keeps every request the client would make.
class RecordingTransport {
public:
    struct Request {
        QByteArray url;
        telemetry::HttpGetSender::Cabecalhos headers;
        // The query as sent, name and value decoded.
        QList<std::pair<QString, QString>> params() const
        {
            // Without a '?', indexOf gives -1 and mid(0) keeps the whole URL.
            const QByteArray query = url.mid(url.indexOf('?') + 1);
            QList<std::pair<QString, QString>> out;
            for (const QByteArray& pair : query.split('&')) {
                const int eq = pair.indexOf('=');
                // Decoding comes after both splits, so an encoded separator stays inside its
                // value: q=a%26b yields q and a&b. A '+' is left as it is.
                out.append({QUrl::fromPercentEncoding(pair.left(eq)),
                            QUrl::fromPercentEncoding(pair.mid(eq + 1))});
            }
            return out;
        }
        QString param(const QString& name) const
        {
            for (const auto& [n, v] : params())
                if (n == name)
                    return v;
            // The marker keeps a missing parameter distinct from one sent empty; for duplicates,
            // the first match wins.
            return QStringLiteral("<absent>");
        }
    };

    telemetry::TGoogleAnalytics::Transporte transport()
    {
        // Captures this, so the recorder must outlive every copy of the callback.
        return [this](const QByteArray& url, const telemetry::HttpGetSender::Cabecalhos& headers,
                      const std::atomic<bool>&) {
            std::lock_guard lock(mutex);
            requests.push_back({url, headers});
        };
    }
    std::vector<Request> taken()
    {
        // Copies under the lock and clears nothing, so later calls return earlier requests again.
        std::lock_guard lock(mutex);
        return requests;
    }

    std::mutex mutex;
    std::vector<Request> requests;
};

// A client that reports to nowhere real, with fixed platform values.
inline telemetry::TGoogleAnalytics::Configuracao testConfig(RecordingTransport& transport,
                                                            const QString& user = QStringLiteral("ana.souza"))
{
    telemetry::TGoogleAnalytics::Configuracao c;
    c.googlePropertyId = QStringLiteral("G-TESTE123");
    c.userId = user;
    c.loginAdministrador = QStringLiteral("SUPORT");
    c.enderecoColeta = QStringLiteral("http://127.0.0.1:9");
    c.nomePlataforma = QStringLiteral("debian");
    c.versaoPlataforma = QStringLiteral("6.1.0");
    c.resolucaoTela = QStringLiteral("1920x1080");
    c.profundidadeTela = QStringLiteral("24-bits");
    c.cidade = QStringLiteral("Porto Alegre");
    c.estado = QStringLiteral("RS");
    c.online = [] { return true; };
    c.transporte = transport.transport();
    // A constant clock keeps time-derived values repeatable between runs.
    c.relogio = [] { return qint64(1700000000); };
    return c;
}

} // namespace volda::telemetrytest
