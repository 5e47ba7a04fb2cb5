#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace volda::siapc {

// A job on a thread of its own, always joined: its owner's destructor
// stops it (the owner was cancelled or failed) and waits for it.
class Worker {
public:
    // `job` ends early, throwing, once `stop` is set.
    explicit Worker(std::function<void(const std::atomic<bool>& stop)> job)
        : m_result(m_done.get_future()), m_thread([this, job = std::move(job)] {
              try {
                  job(m_stop);
                  m_done.set_value();
              } catch (...) {
                  m_done.set_exception(std::current_exception());
              }
          })
    {
    }
    ~Worker()
    {
        m_stop = true;
        m_thread.join();
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Waits for the job, `poll` (the run's cancel, read on this thread)
    // called meanwhile, and throws what the job threw.
    void wait(const std::function<void()>& poll)
    {
        // The user's cancel is seen well within a second.
        constexpr auto kPoll = std::chrono::milliseconds(50);
        do
            poll();
        while (m_result.wait_for(kPoll) != std::future_status::ready);
        m_result.get();
    }

private:
    std::atomic<bool> m_stop = false;
    std::promise<void> m_done;
    std::future<void> m_result;
    std::thread m_thread;
};

} // namespace volda::siapc
