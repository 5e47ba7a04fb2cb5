#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <QThread>

#include "telemetry/TGoogleAnalyticsInvoker.h"

namespace volda::telemetry {

namespace {

// Counts its runs; optionally throws, or blocks until the gate opens.
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    std::atomic<int> entered{0};
    void release()
    {
        std::lock_guard lock(mutex);
        open = true;
        cv.notify_all();
    }
};

class Probe : public ICommand {
public:
    Probe(std::atomic<int>& runs, Gate* gate = nullptr, bool throws = false)
        : m_runs(runs), m_gate(gate), m_throws(throws) {}
    void Execute() override
    {
        if (m_gate) {
            ++m_gate->entered;
            std::unique_lock lock(m_gate->mutex);
            m_gate->cv.wait(lock, [this] { return m_gate->open; });
        }
        ++m_runs;
        threadSeen = QThread::currentThread();
        if (m_throws)
            throw std::runtime_error("falha de rede");
    }
    std::atomic<QThread*> threadSeen{nullptr};

private:
    std::atomic<int>& m_runs;
    Gate* m_gate;
    bool m_throws;
};

bool waitFor(const std::function<bool()>& condition, int msecs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(msecs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

TEST(TGoogleAnalyticsInvoker, RunsOffTheCallerAndDrains)
{
    std::atomic<int> runs{0};
    TGoogleAnalyticsInvoker invoker;
    auto first = std::make_shared<Probe>(runs);
    EXPECT_TRUE(invoker.Add(first));
    EXPECT_EQ(runs, 0) << "nothing runs before Execute";
    invoker.Execute();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(invoker.Add(std::make_shared<Probe>(runs)));
    invoker.Execute();
    ASSERT_TRUE(invoker.waitForIdle(5000));
    EXPECT_EQ(runs, 5) << "each command runs exactly once";
    EXPECT_NE(first->threadSeen.load(), QThread::currentThread());
    invoker.Execute();   // nothing left to hand out: nothing runs twice
    ASSERT_TRUE(invoker.waitForIdle(5000));
    EXPECT_EQ(runs, 5);
}

TEST(TGoogleAnalyticsInvoker, FailingCommandIsSwallowedAndTheNextStillRuns)
{
    std::atomic<int> runs{0};
    TGoogleAnalyticsInvoker invoker;
    invoker.Add(std::make_shared<Probe>(runs, nullptr, true));
    invoker.Add(std::make_shared<Probe>(runs));
    EXPECT_NO_THROW(invoker.Execute());
    ASSERT_TRUE(invoker.waitForIdle(5000));
    EXPECT_EQ(runs, 2);
}

TEST(TGoogleAnalyticsInvoker, FullQueueDropsInsteadOfGrowing)
{
    std::atomic<int> runs{0};
    Gate gate;
    TGoogleAnalyticsInvoker invoker(3);
    invoker.Add(std::make_shared<Probe>(runs, &gate));
    invoker.Execute();
    ASSERT_TRUE(waitFor([&] { return gate.entered == 1; }));   // the worker is busy
    int accepted = 0;
    for (int i = 0; i < 10; ++i) {
        if (invoker.Add(std::make_shared<Probe>(runs, &gate)))
            ++accepted;
        invoker.Execute();
    }
    EXPECT_EQ(accepted, 3);
    gate.release();
    ASSERT_TRUE(invoker.waitForIdle(5000));
    EXPECT_EQ(runs, 4);
    // Once drained it takes commands again.
    EXPECT_TRUE(invoker.Add(std::make_shared<Probe>(runs)));
}

TEST(TGoogleAnalyticsInvoker, ShutdownCancelsAStuckCommandAndEnds)
{
    // A command that only ends when cancelled, like a request that hangs.
    class Stuck : public ICommand {
    public:
        explicit Stuck(const TGoogleAnalyticsInvoker& q) : m_q(q) {}
        void Execute() override
        {
            started = true;
            while (!m_q.cancelado())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::atomic<bool> started{false};

    private:
        const TGoogleAnalyticsInvoker& m_q;
    };
    std::atomic<int> runs{0};
    TGoogleAnalyticsInvoker invoker;
    auto stuck = std::make_shared<Stuck>(invoker);
    invoker.Add(stuck);
    invoker.Add(std::make_shared<Probe>(runs));
    invoker.Execute();
    ASSERT_TRUE(waitFor([&] { return stuck->started.load(); }));
    const auto begin = std::chrono::steady_clock::now();
    invoker.Shutdown(100);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(3));
    EXPECT_EQ(runs, 0) << "what still waited is dropped";
    EXPECT_FALSE(invoker.Add(std::make_shared<Probe>(runs)));
}

} // namespace volda::telemetry
