#include "platform/process/SinaisTermino.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <ibase.h>

namespace volda::platform {

namespace {

std::atomic<int> g_sinal{0};
int g_pipe[2] = {-1, -1};

extern "C" void notaSinal(int sinal)
{
    const int salvo = errno;
    int nenhum = 0;
    g_sinal.compare_exchange_strong(nenhum, sinal);
    if (g_pipe[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1);
    }
    errno = salvo;
}

// Asked before the engine shuts down: a shutdown the engine starts on a
// signal would leave the program's attachments dead, so it is refused and
// the program stops as for its own handler.
int recusaDesligamentoPorSinal(const int razao, const int, void*)
{
    if (razao != fb_shutrsn_signal)
        return 0;
    int nenhum = 0;
    g_sinal.compare_exchange_strong(nenhum, SIGTERM);
    if (g_pipe[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1);
    }
    return 1;   // non-zero: no shutdown
}

} // namespace

namespace {

sigset_t sinaisTermino()
{
    sigset_t s;
    sigemptyset(&s);
    for (const int sinal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&s, sinal);
    return s;
}

} // namespace

void BloqueiaSinaisTermino()
{
    const sigset_t s = sinaisTermino();
    ::pthread_sigmask(SIG_BLOCK, &s, nullptr);
}

void InstalaSinaisTermino()
{
    if (g_pipe[0] < 0) {
        int p[2];
        if (::pipe2(p, O_CLOEXEC | O_NONBLOCK) == 0) {
            g_pipe[1] = p[1];
            g_pipe[0] = p[0];
        }
        ISC_STATUS_ARRAY status;
        fb_shutdown_callback(status, recusaDesligamentoPorSinal, fb_shut_confirmation, nullptr);
    }
    struct sigaction acao {};
    acao.sa_handler = notaSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    for (const int s : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(s, &acao, nullptr);
    // A signal held back since start-up is delivered now, to this handler.
    const sigset_t s = sinaisTermino();
    ::pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
}

int SinalTerminoRecebido()
{
    return g_sinal.load();
}

int DescritorSinaisTermino()
{
    return g_pipe[0];
}

void ConsomeAvisoSinal()
{
    char buf[16];
    while (g_pipe[0] >= 0 && ::read(g_pipe[0], buf, sizeof buf) > 0) {
    }
}

QString NomeSinal(int sinal)
{
    switch (sinal) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    }
    return QStringLiteral("sinal %1").arg(sinal);
}

void EsqueceSinalTermino()
{
    g_sinal.store(0);
    ConsomeAvisoSinal();
}

} // namespace volda::platform
