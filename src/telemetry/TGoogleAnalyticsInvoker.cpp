/*
 * Runs commands one at a time, in the order they were added, on one background thread. A command
 * passes through two lists under one mutex: Add puts it in m_adicionados, Execute moves it to
 * m_fila and wakes the worker, and run takes it out and executes it. Shutdown is final, since
 * nothing lowers its flags again.
 */
#include "telemetry/TGoogleAnalyticsInvoker.h"

#include <chrono>

#include <QThread>

namespace volda::telemetry {

TGoogleAnalyticsInvoker::TGoogleAnalyticsInvoker(int capacidade)
    : m_capacidade(capacidade > 0 ? capacidade : 1)
{
}

TGoogleAnalyticsInvoker::~TGoogleAnalyticsInvoker()
{
    Shutdown(0);
}

// Call with m_mutex held. The running command is in neither list, so with a capacity of 32 one may
// run while 32 wait.
int TGoogleAnalyticsInvoker::waitingLocked() const
{
    return static_cast<int>(m_adicionados.size() + m_fila.size());
}

bool TGoogleAnalyticsInvoker::Add(std::shared_ptr<ICommand> command)
{
    if (!command)
        return false;
    std::lock_guard lock(m_mutex);
    if (m_encerrando || waitingLocked() >= m_capacidade)
        return false;
    m_adicionados.push_back(std::move(command));
    return true;
}

void TGoogleAnalyticsInvoker::Execute()
{
    std::lock_guard lock(m_mutex);
    if (m_encerrando || m_adicionados.empty())
        return;
    while (!m_adicionados.empty()) {
        m_fila.push_back(std::move(m_adicionados.front()));
        m_adicionados.pop_front();
    }
    if (!m_worker) {
        m_worker.reset(QThread::create([this] { run(); }));
        m_worker->start();
    }
    m_trabalho.notify_one();
}

void TGoogleAnalyticsInvoker::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_trabalho.wait(lock, [this] { return m_parar || !m_fila.empty(); });
        if (m_parar)
            break;
        std::shared_ptr<ICommand> command = std::move(m_fila.front());
        m_fila.pop_front();
        m_executando = true;
        // The mutex is free during the command, so Add does not wait for the network; m_executando
        // tells waitForIdle that an empty m_fila is not yet idle.
        lock.unlock();
        try {
            command->Execute();
        } catch (...) {
            // A hit that fails is simply lost.
        }
        command.reset();
        lock.lock();
        m_executando = false;
        if (m_fila.empty())
            m_ocioso.notify_all();
    }
    m_executando = false;
    m_ocioso.notify_all();
}

bool TGoogleAnalyticsInvoker::waitForIdle(int msecs)
{
    std::unique_lock lock(m_mutex);
    return m_ocioso.wait_for(lock, std::chrono::milliseconds(msecs),
                             [this] { return m_fila.empty() && !m_executando; });
}

void TGoogleAnalyticsInvoker::Shutdown(int graceMsecs)
{
    {
        std::unique_lock lock(m_mutex);
        if (m_parar)
            return;
        m_encerrando = true;
        m_adicionados.clear();
        if (graceMsecs > 0)
            m_ocioso.wait_for(lock, std::chrono::milliseconds(graceMsecs),
                              [this] { return m_fila.empty() && !m_executando; });
        m_cancelado = true;
        m_fila.clear();
        m_parar = true;
        m_trabalho.notify_all();
    }
    // Joined outside the lock: run needs m_mutex to see m_parar, so waiting with it held would
    // deadlock.
    if (m_worker) {
        m_worker->wait();
        m_worker.reset();
    }
}

} // namespace volda::telemetry
