#pragma once

#include <optional>

#include <QString>

namespace volda::test {

// The Firebird server the two-user tests run on: the one scripts/test
// starts (scripts/test-server), named by VOLDA_TEST_SERVER ("127.0.0.1/PORT")
// and VOLDA_TEST_SERVER_PASSWORD (SYSDBA's password there).
struct TestServer {
    QString address;
    QString password;
};

// The server when it is named and answers; otherwise nullopt and, in
// `whyNot`, the reason a test gives when it skips.
std::optional<TestServer> testServer(QString* whyNot);

} // namespace volda::test
