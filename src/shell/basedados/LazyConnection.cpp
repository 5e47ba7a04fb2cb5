/*
 * Opens a database connection at first use and brings it back after a close. get() does all the
 * opening: it asks the before-connect handler for parameters, then reopens the kept object or
 * replaces it, and reconnect() is a close() followed by get().
 */
#include "shell/basedados/LazyConnection.h"

#include "platform/db/DbError.h"

namespace volda::shell {

namespace {

bool mesmosParametros(const db::ConnectionParams& a, const db::ConnectionParams& b)
{
    return a.database == b.database && a.user == b.user && a.password == b.password && a.role == b.role
        && a.charset == b.charset && a.dialect == b.dialect;
}

} // namespace

LazyConnection::LazyConnection(BeforeConnect beforeConnect, OnAttachFailure onFailure)
    : m_beforeConnect(std::move(beforeConnect)), m_onFailure(std::move(onFailure))
{
}

db::Connection& LazyConnection::get()
{
    if (connected())
        return *m_conn;
    const db::ConnectionParams params = m_beforeConnect();
    try {
        if (m_conn && mesmosParametros(m_conn->params(), params))
            m_conn->reconnect();
        else
            m_conn = db::Connection::open(params);
    } catch (const db::DbError& e) {
        if (m_onFailure)
            m_onFailure(e, params);
        throw;
    }
    return *m_conn;
}

void LazyConnection::close()
{
    if (!connected())
        return;
    try {
        m_conn->close();
    } catch (const db::DbError&) {
        // With the object gone, the next get() opens a new one even for equal parameters, and
        // references to the old one are no longer valid.
        m_conn.reset();
    }
}

void LazyConnection::reconnect()
{
    close();
    get();
}

} // namespace volda::shell
