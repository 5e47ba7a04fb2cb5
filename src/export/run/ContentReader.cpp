#include "export/run/ContentReader.h"

#include <system_error>

#include "export/run/SetContent.h"

namespace volda::exportrun {

void ContentReader::readSoon(const QString& path)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_seen.contains(path))
            return;
        m_seen << path;
        m_queue.push_back(path);
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        return;
    try {
        m_thread = std::thread([this] { work(); });
    } catch (const std::system_error&) {
        // No thread to be had: the publication reads the files itself.
    }
}

void ContentReader::work()
{
    for (;;) {
        QString path;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return !m_queue.empty() || m_ending || m_stop.load(); });
            if (m_stop.load() || m_queue.empty())
                return;
            path = m_queue.front();
            m_queue.pop_front();
        }
        readAhead(path, m_stop);
    }
}

void ContentReader::drain()
{
    for (;;) {
        QString path;
        {
            const std::lock_guard lock(m_mutex);
            if (m_queue.empty())
                break;
            path = m_queue.front();
            m_queue.pop_front();
        }
        readAhead(path, m_stop);
    }
    end();
}

void ContentReader::cancel() noexcept
{
    m_stop = true;
    end();
}

void ContentReader::end() noexcept
{
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
        if (m_stop)
            m_queue.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // Ready for the files of a run that starts again.
    const std::lock_guard lock(m_mutex);
    m_queue.clear();
    m_seen.clear();
    m_ending = false;
    m_stop = false;
}

} // namespace volda::exportrun
