#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <QString>
#include <QStringList>

namespace volda::exportrun {

// Reads files' contents on a thread of its own while a run writes, so that
// the publication's contentOf() answers from memory for each file still
// the very file read (one changed since is simply read again there).
class ContentReader {
public:
    ContentReader() = default;
    ~ContentReader() { cancel(); }
    ContentReader(const ContentReader&) = delete;
    ContentReader& operator=(const ContentReader&) = delete;

    // Queues the file at `path` (read once; none there is no error).
    void readSoon(const QString& path);
    // Reads what is still queued, this thread helping, and returns when the
    // reading thread has ended.
    void drain();
    // Nothing more is read: returns once the reading thread has stopped
    // (within one read of a buffer) and ended.
    void cancel() noexcept;

private:
    void work();
    void end() noexcept;

    std::mutex m_mutex;
    std::condition_variable m_wake;   // a path queued, or the end asked
    std::deque<QString> m_queue;
    QStringList m_seen;
    bool m_ending = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace volda::exportrun
