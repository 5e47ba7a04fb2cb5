#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace volda::db {

class Connection;

// While alive and armed, cancels the statement the connection is running as
// soon as `requested` says so (a termination signal, read from a thread of
// its own): a run waiting on one long query ends within a fraction of a
// second instead of when the query ends. The statement fails with
// isc_cancelled (DbError::isCancelled). Asked again while it still says so,
// since a cancel that comes between two statements stops neither.
// `requested` is called from the watching thread: it must be thread-safe.
class StatementCanceller {
public:
    StatementCanceller(Connection& connection, std::function<bool()> requested);
    ~StatementCanceller();
    StatementCanceller(const StatementCanceller&) = delete;
    StatementCanceller& operator=(const StatementCanceller&) = delete;

    // Past this point what was started is finished: nothing more is cancelled.
    void disarm();

private:
    void watch();

    Connection& m_connection;
    std::function<bool()> m_requested;
    std::atomic<bool> m_armed{true};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace volda::db
