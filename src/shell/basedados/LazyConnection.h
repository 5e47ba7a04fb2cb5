#pragma once

#include <functional>
#include <memory>

#include "platform/db/Connection.h"

namespace volda::shell {

// A connection that is not open until first used. Each time it goes from
// closed to open it runs its before-connect handler, which answers the
// parameters to open with (and may refuse by throwing). The Connection
// object itself is kept across close/reopen, so references to it stay
// valid while the handler answers the same parameters; only its
// attachment changes.
class LazyConnection {
public:
    using BeforeConnect = std::function<db::ConnectionParams()>;

    explicit LazyConnection(BeforeConnect beforeConnect);
    LazyConnection(const LazyConnection&) = delete;
    LazyConnection& operator=(const LazyConnection&) = delete;

    bool connected() const { return m_conn && m_conn->isOpen(); }
    // The open connection; connects first when needed. Throws what the
    // handler throws, or db::DbError when the attach fails.
    db::Connection& get();
    // Detaches; a connection that cannot detach cleanly (lost) is dropped.
    void close();
    // Closes and opens again, through the handler.
    void reconnect();

private:
    BeforeConnect m_beforeConnect;
    std::unique_ptr<db::Connection> m_conn;
};

} // namespace volda::shell
