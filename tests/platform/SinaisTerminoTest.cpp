#include <gtest/gtest.h>

#include <csignal>

#include <poll.h>

#include "platform/process/SinaisTermino.h"

using namespace volda::platform;

// Each termination signal is only noted, named, and wakes the pipe the
// window watches; the first one received is the one reported.
TEST(SinaisTermino, ASignalIsNotedAndWakesThePipe)
{
    InstalaSinaisTermino();
    InstalaSinaisTermino();   // again, as after a second attachment
    ASSERT_GE(DescritorSinaisTermino(), 0);
    struct Case {
        int signal;
        const char* name;
    } const cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EsqueceSinalTermino();
        EXPECT_EQ(SinalTerminoRecebido(), 0);
        ASSERT_EQ(std::raise(c.signal), 0);   // the process is still here
        EXPECT_EQ(SinalTerminoRecebido(), c.signal);
        EXPECT_EQ(NomeSinal(SinalTerminoRecebido()), QString::fromLatin1(c.name));
        pollfd p{DescritorSinaisTermino(), POLLIN, 0};
        EXPECT_EQ(::poll(&p, 1, 0), 1);
        // A second signal does not replace the first.
        std::raise(c.signal == SIGTERM ? SIGHUP : SIGTERM);
        EXPECT_EQ(SinalTerminoRecebido(), c.signal);
        ConsomeAvisoSinal();
        EXPECT_EQ(::poll(&p, 1, 0), 0);
    }
    EsqueceSinalTermino();
}
