#pragma once

#include <atomic>
#include <utility>

#include <QByteArray>
#include <QList>

namespace volda::telemetry {

// One HTTP GET whose answer nobody reads, made on the calling (background)
// thread with an event loop of its own. Returns when the request ends, when
// `timeoutMsecs` pass or soon after `cancelado` is raised. Errors are
// swallowed. A loopback target is reached without any proxy.
class HttpGetSender {
public:
    using Cabecalhos = QList<std::pair<QByteArray, QByteArray>>;

    // True when the server answered (any status).
    static bool Get(const QByteArray& url, const Cabecalhos& cabecalhos,
                    const std::atomic<bool>& cancelado, int timeoutMsecs = 10000);
};

} // namespace volda::telemetry
