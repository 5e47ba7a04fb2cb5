#pragma once

#include <QString>

namespace volda::platform {

// SIGTERM, SIGINT and SIGHUP end the program the way a cancel does: the
// handler only notes the signal; a run reads it where it reads its cancel
// button, the window watches DescritorSinaisTermino() and closes, and the
// entry then exits with the cancelled code and InterrupcaoPorSinal's line.
//
// The embedded database engine installs its own SIGTERM/SIGINT handler at
// its first attachment and shuts itself down from it, under the open
// attachments. InstalaSinaisTermino is therefore called once the database is
// attached (its handlers replace the engine's), and it also refuses the
// engine's shutdown on a signal should the engine's handler still run.
// Calling it again is harmless. It unblocks the three signals, so one that
// came since BloqueiaSinaisTermino reaches the handler now.
void InstalaSinaisTermino();

// Called first thing in main: holds SIGTERM, SIGINT and SIGHUP back (in
// this thread and the threads it starts) until InstalaSinaisTermino, so
// that a signal during start-up neither kills the program nor reaches the
// engine's handler while the database is being opened.
void BloqueiaSinaisTermino();

// The signal received (SIGTERM, SIGINT or SIGHUP), 0 while none came.
int SinalTerminoRecebido();

// The read end of a pipe that becomes readable when a signal arrives (for a
// QSocketNotifier); -1 before InstalaSinaisTermino.
int DescritorSinaisTermino();

// Empties the pipe after the notifier fired.
void ConsomeAvisoSinal();

// "SIGTERM", "SIGINT", "SIGHUP".
QString NomeSinal(int sinal);

// Tests only: forget a received signal.
void EsqueceSinalTermino();

} // namespace volda::platform
