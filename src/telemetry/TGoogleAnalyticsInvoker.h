#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "telemetry/ICommand.h"

class QThread;

namespace volda::telemetry {

// The send queue. Commands run one after another on a background worker
// (started on first use), so the caller never waits for the network. The
// queue is bounded: a command offered while `capacidade` commands wait is
// dropped, which is the same as any other lost hit. An exception thrown by a
// command ends that command only; nothing reaches the caller.
class TGoogleAnalyticsInvoker {
public:
    explicit TGoogleAnalyticsInvoker(int capacidade = 32);
    // Shutdown(0).
    ~TGoogleAnalyticsInvoker();
    TGoogleAnalyticsInvoker(const TGoogleAnalyticsInvoker&) = delete;
    TGoogleAnalyticsInvoker& operator=(const TGoogleAnalyticsInvoker&) = delete;

    // Adds a command to the list of those not yet handed out. False when it
    // was dropped (queue full or shut down).
    bool Add(std::shared_ptr<ICommand> command);
    // Hands the added commands to the worker and returns at once.
    void Execute();

    // Waits until no handed-out command waits or runs; false on timeout.
    bool waitForIdle(int msecs);
    // Takes no more commands, gives those handed out up to `graceMsecs` to
    // finish, then drops the rest, raises the cancel flag (a running command
    // is expected to give up promptly) and waits for the worker to end.
    void Shutdown(int graceMsecs);
    // Raised by Shutdown once the grace time is over.
    const std::atomic<bool>& cancelado() const { return m_cancelado; }

private:
    void run();
    int waitingLocked() const;

    const int m_capacidade;
    std::mutex m_mutex;
    std::condition_variable m_trabalho;
    std::condition_variable m_ocioso;
    std::deque<std::shared_ptr<ICommand>> m_adicionados;
    std::deque<std::shared_ptr<ICommand>> m_fila;
    bool m_executando = false;
    bool m_encerrando = false;
    bool m_parar = false;
    std::atomic<bool> m_cancelado{false};
    std::unique_ptr<QThread> m_worker;
};

} // namespace volda::telemetry
