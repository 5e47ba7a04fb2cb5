#pragma once

#include <functional>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace volda::shell {

// A connection that is not open until first used. Each time it goes from
// closed to open it runs its before-connect handler, which answers the
// parameters to open with (and may refuse by throwing). When the attach
// then fails, the failure handler (if any) sees the error first and may
// throw in its place. The Connection object itself is kept across
// close/reopen, so references to it stay valid while the handler answers
// the same parameters; only its attachment changes.
class LazyConnection {
public:
    using BeforeConnect = std::function<db::ConnectionParams()>;
    using OnAttachFailure = std::function<void(const db::DbError&, const db::ConnectionParams&)>;

    explicit LazyConnection(BeforeConnect beforeConnect, OnAttachFailure onFailure = {});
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
    OnAttachFailure m_onFailure;
    std::unique_ptr<db::Connection> m_conn;
};

} // namespace volda::shell
