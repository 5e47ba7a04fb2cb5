#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "TelemetryTestSupport.h"
#include "platform/ini/IniFile.h"

namespace volda::telemetrytest {

using telemetry::TGoogleAnalytics;

namespace {

class Client : public ::testing::Test {
protected:
    std::unique_ptr<TGoogleAnalytics> make(const QString& user = QStringLiteral("ana.souza"))
    {
        auto c = testConfig(transport, user);
        c.arquivoKolv = kolv();
        c.relogio = [this] { return clock.load(); };
        c.online = [this] { return online.load(); };
        auto client = std::make_unique<TGoogleAnalytics>(std::move(c));
        client->setAppName(QStringLiteral("VOLDA"));
        client->setAppVersion(QStringLiteral("1.0.0.7"));
        return client;
    }
    QString kolv() const { return dir.filePath(QStringLiteral("Kolv.ini")); }
    std::vector<RecordingTransport::Request> sent(TGoogleAnalytics& client)
    {
        EXPECT_TRUE(client.waitForIdle(5000));
        return transport.taken();
    }

    QTemporaryDir dir;
    RecordingTransport transport;
    std::atomic<qint64> clock{1700000000};
    std::atomic<bool> online{true};
};

} // namespace

TEST_F(Client, FirstPageViewCarriesEveryParameterInOrder)
{
    auto client = make();
    client->PageView(QStringLiteral("TFrmRelSaude"), QStringLiteral("TFrmRelSaude"));
    const auto requests = sent(*client);
    ASSERT_EQ(requests.size(), 1u);
    const QByteArray cid = QUrl::toPercentEncoding(client->ClienteID());
    EXPECT_EQ(requests[0].url,
              "http://127.0.0.1:9/g/collect?v=2&tid=G-TESTE123&cid=" + cid
                  + "&uid=ana.souza&ul=pt-br&sr=1920x1080&uap=debian&uapv=6.1.0"
                    "&an=VOLDA%201.0.0.7&ds=app&geoid=Porto%20Alegre%2CRS%2CBrasil&de=UTF-8"
                    "&sd=24-bits&uaw=0&_s=1&sid=1700000000&sct=1&seg=1&_ee=1&_ss=1"
                    "&en=page_view&dl=TFrmRelSaude&dt=TFrmRelSaude");

    const telemetry::HttpGetSender::Cabecalhos expected{
        {"authority", "127.0.0.1"},
        {"accept", "*/*"},
        {"accept-language", "pt-BR,pt;q=0.9,en-US;q=0.8,en;q=0.7"},
        {"content-length", "0"},
        {"sec-ch-ua", "\"VOLDA\";v=\"1.0.0.7\""},
        {"sec-ch-ua-mobile", "?0"},
        {"sec-ch-ua-platform", "\"Linux\""},
        {"sec-fetch-mode", "no-cors"},
        {"sec-fetch-site", "cross-site"},
    };
    EXPECT_EQ(requests[0].headers, expected);
}

TEST_F(Client, CounterAndSessionStartFlagFollowTheHits)
{
    auto client = make();
    client->PageView(QStringLiteral("A"), QStringLiteral("A"));
    ASSERT_TRUE(client->waitForIdle(5000));
    client->PageView(QStringLiteral("B"), QStringLiteral("B"));   // same second
    ASSERT_TRUE(client->waitForIdle(5000));
    clock += 5;
    client->PageView(QStringLiteral("C"), QStringLiteral("C"));
    const auto r = sent(*client);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].param("seg"), "1");
    EXPECT_EQ(r[0].param("_ss"), "1");
    EXPECT_EQ(r[1].param("seg"), "2");
    EXPECT_EQ(r[1].param("_ss"), "0");
    EXPECT_EQ(r[2].param("seg"), "3");
    EXPECT_EQ(r[2].param("_ss"), "1");
    // One session for the whole process.
    EXPECT_EQ(r[0].param("sid"), r[2].param("sid"));
    EXPECT_EQ(r[0].param("cid"), r[2].param("cid"));
}

TEST_F(Client, OnlyReportableUsersAreSent)
{
    struct Case {
        const char* name;
        QString user;
        bool sent;
    };
    const Case cases[] = {
        {"ordinary login", QStringLiteral("ana.souza"), true},
        {"login with blanks is trimmed", QStringLiteral("  joao  "), true},
        {"empty", QString(), false},
        {"blanks only", QStringLiteral("   "), false},
        {"administrator", QStringLiteral("SUPORT"), false},
        {"administrator with blanks", QStringLiteral(" SUPORT  "), false},
        {"administrator is matched exactly", QStringLiteral("suport"), true},
    };
    auto client = make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transport.requests.clear();
        client->setUserId(c.user);
        client->PageView(QStringLiteral("TFrmX"), QStringLiteral("TFrmX"));
        EXPECT_EQ(sent(*client).size(), c.sent ? 1u : 0u);
    }
}

TEST_F(Client, OfflineOrWithoutPropertyIdNothingGoesAndNothingThrows)
{
    auto client = make();
    online = false;
    EXPECT_NO_THROW(client->PageView(QStringLiteral("TFrmX"), QStringLiteral("TFrmX")));
    EXPECT_TRUE(sent(*client).empty());

    online = true;
    client->GooglePropertyID(QStringLiteral("   "));
    EXPECT_NO_THROW(client->PageView(QStringLiteral("TFrmX"), QStringLiteral("TFrmX")));
    EXPECT_TRUE(sent(*client).empty());

    client->GooglePropertyID(QStringLiteral("G-OUTRO"));
    client->PageView(QStringLiteral("TFrmX"), QStringLiteral("TFrmX"));
    const auto r = sent(*client);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].param("tid"), "G-OUTRO");
}

TEST_F(Client, AFailingSendIsLostQuietly)
{
    auto c = testConfig(transport);
    c.transporte = [](const QByteArray&, const telemetry::HttpGetSender::Cabecalhos&,
                      const std::atomic<bool>&) { throw std::runtime_error("sem rede"); };
    bool asked = false;
    c.online = [&asked] { asked = true; return true; };
    TGoogleAnalytics client(std::move(c));
    EXPECT_NO_THROW(client.PageView(QStringLiteral("TFrmX"), QStringLiteral("TFrmX")));
    EXPECT_TRUE(client.waitForIdle(5000));
    EXPECT_TRUE(asked);
}

TEST_F(Client, HitKindsAddTheirOwnParameters)
{
    auto client = make();
    client->PageView(QStringLiteral("TFrmA"), QString());
    client->FormOpen(QStringLiteral("TFrmB"));
    client->Exception(QStringLiteral("Erro & falha"), true);
    client->Exception(QStringLiteral("aviso"), false);
    client->ScreenView(QStringLiteral("Principal"));
    client->Event(QStringLiteral("exportou"), {{QStringLiteral("arquivo"), QStringLiteral("EMPENHO.TXT")},
                                              {QStringLiteral("vazio"), QString()}});
    const auto r = sent(*client);
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].param("en"), "page_view");
    EXPECT_EQ(r[0].param("dt"), "<absent>") << "an empty title is not sent";
    EXPECT_EQ(r[1].param("dl"), "TFrmB");
    EXPECT_EQ(r[1].param("dt"), "<absent>");
    EXPECT_EQ(r[2].param("en"), "error");
    EXPECT_EQ(r[2].param("ep.description"), "Erro & falha");
    EXPECT_EQ(r[2].param("ep.fatal"), "-1");
    EXPECT_EQ(r[3].param("ep.fatal"), "0");
    EXPECT_EQ(r[4].param("en"), "screen_view");
    EXPECT_EQ(r[4].param("ep.app_name"), "VOLDA");
    EXPECT_EQ(r[4].param("ep.screen_name"), "Principal");
    EXPECT_EQ(r[5].param("en"), "exportou");
    EXPECT_EQ(r[5].param("ep.arquivo"), "EMPENHO.TXT");
    EXPECT_EQ(r[5].param("ep.vazio"), "<absent>");
    // The hit's own parameters come after the common ones.
    EXPECT_EQ(r[2].params().back().first, "ep.fatal");
}

TEST_F(Client, SessionEventsAndTheFirstVisitOnce)
{
    auto client = make();
    EXPECT_TRUE(client->PrimeiraAbertura());
    client->StartSession(QStringLiteral("TFrmPrincipalRS"), QStringLiteral("Principal"));
    client->StartSession(QStringLiteral("TFrmPrincipalRS"), QStringLiteral("Principal"));
    client->EndSession();
    const auto r = sent(*client);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].param("en"), "session_start");
    EXPECT_EQ(r[0].param("ep.user_city"), "Porto Alegre");
    EXPECT_EQ(r[0].param("ep.user_region"), "RS");
    EXPECT_EQ(r[0].param("ep.user_country"), "Brasil");
    EXPECT_EQ(r[0].param("ep.app_version"), "1.0.0.7");
    EXPECT_EQ(r[0].param("ep.user_login"), "ana.souza");
    EXPECT_EQ(r[1].param("en"), "first_visit");
    EXPECT_EQ(r[1].param("dt"), "Principal");
    EXPECT_EQ(r[2].param("en"), "session_start");
    EXPECT_EQ(r[3].param("en"), "session_end");
}

TEST_F(Client, MissingSettingsAreWrittenAndExistingOnesKept)
{
    {
        ini::IniFile ini(kolv());
        ini.writeString(QStringLiteral("KOLV"), QStringLiteral("Ano"), QStringLiteral("2024"));
        ini.writeString(QStringLiteral("Analytics"), QStringLiteral("Estado"), QStringLiteral("SC"));
        ASSERT_TRUE(ini.save());
    }
    auto client = make();
    EXPECT_EQ(client->Cidade(), "Porto Alegre");
    EXPECT_EQ(client->Estado(), "SC");
    EXPECT_EQ(client->Pais(), "Brasil");
    EXPECT_TRUE(client->PrimeiraAbertura());
    ini::IniFile ini(kolv());
    EXPECT_EQ(ini.readString(QStringLiteral("analytics"), QStringLiteral("cidade")), "Porto Alegre");
    EXPECT_EQ(ini.readString(QStringLiteral("analytics"), QStringLiteral("estado")), "SC");
    EXPECT_EQ(ini.readString(QStringLiteral("analytics"), QStringLiteral("pais")), "Brasil");
    EXPECT_EQ(ini.readString(QStringLiteral("analytics"), QStringLiteral("first_open")), "N");
    EXPECT_EQ(ini.readString(QStringLiteral("KOLV"), QStringLiteral("Ano")), "2024");
    client.reset();

    // Next start: nothing missing, the flag comes from the file.
    auto again = make();
    EXPECT_FALSE(again->PrimeiraAbertura());
    EXPECT_EQ(again->Estado(), "SC");
}

TEST_F(Client, UnknownCityIsNotWrittenSoALaterStartCanFillIt)
{
    auto c = testConfig(transport);
    c.arquivoKolv = kolv();
    c.cidade.clear();
    { TGoogleAnalytics first(std::move(c)); EXPECT_EQ(first.Cidade(), ""); }
    EXPECT_FALSE(ini::IniFile(kolv()).hasKey(QStringLiteral("analytics"), QStringLiteral("cidade")));
    auto later = make();
    EXPECT_EQ(later->Cidade(), "Porto Alegre");
}

TEST_F(Client, UnwritableSettingsLeaveTheirValuesEmpty)
{
    auto c = testConfig(transport);
    c.arquivoKolv = dir.filePath(QStringLiteral("sem/pasta/Kolv.ini"));
    c.relogio = [this] { return clock.load(); };
    TGoogleAnalytics client(std::move(c));
    client.setAppName(QStringLiteral("VOLDA"));
    EXPECT_TRUE(client.PrimeiraAbertura());
    client.PageView(QStringLiteral("TFrmX"), QStringLiteral("TFrmX"));
    const auto r = sent(client);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].param("geoid"), ",,");
}

TEST(TGoogleAnalyticsClientId, DigitsStayInTheirRanges)
{
    const QRegularExpression shape(QStringLiteral("^[1-7][0-8]{9}\\.1700000000$"));
    RecordingTransport transport;
    for (int i = 0; i < 200; ++i) {
        TGoogleAnalytics client(testConfig(transport));
        const QString id = client.ClienteID();
        ASSERT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
    }
}

} // namespace volda::telemetrytest
