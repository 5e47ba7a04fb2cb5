#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "platform/ini/IniFile.h"
#include "telemetry/GoogleAnalyticsProvider.h"
#include "telemetry/TGoogleAnalytics.h"

namespace volda::telemetrytest {

namespace {

// An HTTP server on 127.0.0.1 that keeps the head of every request it gets
// and answers "204 No Content".
class LoopbackServer {
public:
    LoopbackServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_buffer[socket] += socket->readAll();
                    if (m_buffer[socket].contains("\r\n\r\n")) {
                        requests.append(m_buffer.take(socket));
                        socket->write("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                        socket->disconnectFromHost();
                    }
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        listening = m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // Serves until `count` requests came, for at most `msecs`.
    bool waitFor(int count, int msecs = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (requests.size() < count && t.elapsed() < msecs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return requests.size() >= count;
    }

    bool listening = false;
    QList<QByteArray> requests;

private:
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffer;
};

telemetry::TGoogleAnalytics::Configuracao loopbackConfig(const LoopbackServer& server, const QString& kolv)
{
    telemetry::TGoogleAnalytics::Configuracao c;
    c.googlePropertyId = QStringLiteral("G-LOCAL");
    c.arquivoKolv = kolv;
    c.cidade = QStringLiteral("São José dos Pinhais");
    c.estado = QStringLiteral("PR");
    c.loginAdministrador = QStringLiteral("SUPORT");
    c.enderecoColeta = server.base();
    c.online = [] { return true; };
    return c;
}

} // namespace

TEST(LoopbackHit, ShownFormReachesTheServerEncoded)
{
    LoopbackServer server;
    ASSERT_TRUE(server.listening);
    QTemporaryDir dir;
    const QString kolv = dir.filePath(QStringLiteral("Kolv.ini"));
    telemetry::GoogleAnalyticsProvider provider(QStringLiteral("2.1.0.3"), QStringLiteral("maria"), [&] {
        return std::make_unique<telemetry::TGoogleAnalytics>(loopbackConfig(server, kolv));
    });
    EXPECT_FALSE(QFile::exists(kolv)) << "the client is made at the first page view";

    telemetry::IGoogleAnalytics& client = provider.ObtemGoogleAnalytics();
    EXPECT_EQ(ini::IniFile(kolv).readString(QStringLiteral("analytics"), QStringLiteral("cidade")),
              "São José dos Pinhais");
    client.PageView(QStringLiteral("TFrmRelSaude"), QStringLiteral("Saúde & Educação"));
    ASSERT_TRUE(server.waitFor(1));
    const QByteArray head = server.requests[0];
    const QByteArray line = head.left(head.indexOf("\r\n"));
    EXPECT_TRUE(line.startsWith("GET /g/collect?v=2&tid=G-LOCAL&cid=")) << line.constData();
    EXPECT_TRUE(line.endsWith(" HTTP/1.1")) << line.constData();
    EXPECT_TRUE(line.contains("&uid=maria&")) << line.constData();
    EXPECT_TRUE(line.contains("&an=VOLDA%202.1.0.3&")) << line.constData();
    EXPECT_TRUE(line.contains("&geoid=S%C3%A3o%20Jos%C3%A9%20dos%20Pinhais%2CPR%2CBrasil&"))
        << line.constData();
    EXPECT_TRUE(line.contains("&en=page_view&dl=TFrmRelSaude&dt=Sa%C3%BAde%20%26%20Educa%C3%A7%C3%A3o HTTP"))
        << line.constData();
    EXPECT_TRUE(head.contains("sec-fetch-site: cross-site\r\n")) << head.constData();
    EXPECT_TRUE(head.contains("authority: 127.0.0.1\r\n")) << head.constData();

    // Later forms reuse the same client.
    EXPECT_EQ(&provider.ObtemGoogleAnalytics(), &client);
}

TEST(LoopbackHit, AdministratorLoginSendsNothing)
{
    LoopbackServer server;
    ASSERT_TRUE(server.listening);
    QTemporaryDir dir;
    telemetry::TGoogleAnalytics* made = nullptr;
    telemetry::GoogleAnalyticsProvider provider(QStringLiteral("2.1.0.3"), QStringLiteral(" SUPORT "), [&] {
        auto c = std::make_unique<telemetry::TGoogleAnalytics>(
            loopbackConfig(server, dir.filePath(QStringLiteral("Kolv.ini"))));
        made = c.get();
        return c;
    });
    provider.ObtemGoogleAnalytics().PageView(QStringLiteral("TFrmX"), QStringLiteral("TFrmX"));
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->waitForIdle(5000));
    EXPECT_FALSE(server.waitFor(1, 300));
}

TEST(LoopbackHit, ClosingWhileTheServerNeverAnswersDoesNotHang)
{
    // A server that accepts and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QTemporaryDir dir;
    LoopbackServer unused;
    auto c = loopbackConfig(unused, dir.filePath(QStringLiteral("Kolv.ini")));
    c.enderecoColeta = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());
    auto client = std::make_unique<telemetry::TGoogleAnalytics>(std::move(c));
    client->setUserId(QStringLiteral("maria"));
    client->PageView(QStringLiteral("TFrmX"), QStringLiteral("TFrmX"));
    QElapsedTimer t;
    t.start();
    while (!silent.hasPendingConnections() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    t.restart();
    client.reset();
    EXPECT_LT(t.elapsed(), 3000);
}

} // namespace volda::telemetrytest
