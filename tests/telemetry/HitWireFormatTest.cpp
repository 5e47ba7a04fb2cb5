#include <gtest/gtest.h>

#include "telemetry/HitWireFormat.h"

namespace volda::telemetry {

TEST(HitWireFormat, ValuesAreEncodedOneByOne)
{
    struct Case {
        const char* name;
        QString value;
        QByteArray wire;
    };
    const Case cases[] = {
        {"plain class name", QStringLiteral("TFrmRelSaude"), "TFrmRelSaude"},
        {"unreserved kept", QStringLiteral("a-b.c_d~e"), "a-b.c_d~e"},
        {"blank", QStringLiteral("Porto Alegre"), "Porto%20Alegre"},
        {"accents as UTF-8", QStringLiteral("São Paulo,SP,Brasil"), "S%C3%A3o%20Paulo%2CSP%2CBrasil"},
        {"cedilla and tilde", QStringLiteral("Gestão Orçamentária"),
         "Gest%C3%A3o%20Or%C3%A7ament%C3%A1ria"},
        {"ampersand and equals", QStringLiteral("a&b=c"), "a%26b%3Dc"},
        {"hash, plus, question", QStringLiteral("#1+2?"), "%231%2B2%3F"},
        {"percent itself", QStringLiteral("50%"), "50%25"},
        {"slash and colon", QStringLiteral("http://x/y"), "http%3A%2F%2Fx%2Fy"},
        {"quotes and semicolon", QStringLiteral("\"a\";b"), "%22a%22%3Bb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ListaParametros params{{QStringLiteral("dt"), c.value}, {QStringLiteral("v"), QStringLiteral("2")}};
        EXPECT_EQ(MontaUrlHit(QStringLiteral("https://host.test/g/collect"), params),
                  "https://host.test/g/collect?dt=" + c.wire + "&v=2");
    }
}

TEST(HitWireFormat, NoParametersNoQuestionMark)
{
    EXPECT_EQ(MontaUrlHit(QStringLiteral("http://127.0.0.1:8080/g/collect"), {}),
              "http://127.0.0.1:8080/g/collect");
}

TEST(HitWireFormat, ParameterListBehavesLikeNameValueLines)
{
    ListaParametros params;
    DefineParametro(params, QStringLiteral("v"), QStringLiteral("2"));
    DefineParametro(params, QStringLiteral("uid"), QString());   // empty: never added
    DefineParametro(params, QStringLiteral("tid"), QStringLiteral("G-1"));
    DefineParametro(params, QStringLiteral("V"), QStringLiteral("3"));   // same name, kept in place
    ASSERT_EQ(params.size(), 2);
    EXPECT_EQ(params[0], std::make_pair(QStringLiteral("v"), QStringLiteral("3")));
    EXPECT_EQ(ValorParametro(params, QStringLiteral("tid")), "G-1");
    DefineParametro(params, QStringLiteral("v"), QString());   // empty removes
    ASSERT_EQ(params.size(), 1);
    EXPECT_EQ(params[0].first, "tid");
}

} // namespace volda::telemetry
