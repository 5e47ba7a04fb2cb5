#include "platform/db/StatementCanceller.h"

#include <chrono>

#include "platform/db/Connection.h"

namespace volda::db {

namespace {

// How often the request is read: well inside the second a stop may take.
constexpr std::chrono::milliseconds kEvery{100};
constexpr std::chrono::milliseconds kAgain{400};

} // namespace

StatementCanceller::StatementCanceller(Connection& connection, std::function<bool()> requested)
    : m_connection(connection), m_requested(std::move(requested)), m_thread([this] { watch(); })
{
}

StatementCanceller::~StatementCanceller()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
        m_armed = false;
    }
    m_wake.notify_all();
    m_thread.join();
}

void StatementCanceller::disarm()
{
    // Taken under the lock, so no cancel is under way once this returns.
    const std::lock_guard lock(m_mutex);
    m_armed = false;
}

void StatementCanceller::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        m_wake.wait_for(lock, kEvery, [this] { return m_stop; });
        if (!m_stop && m_armed && m_requested()) {
            m_connection.cancelRunning();
            // One cancel at a time reaches the server: a statement that
            // started after it is cancelled by the next, half a second later.
            m_wake.wait_for(lock, kAgain, [this] { return m_stop; });
        }
    }
}

} // namespace volda::db
