#pragma once

#include "export/run/RunErrors.h"

namespace volda::db {
class Connection;
class DbError;
}

namespace volda::exportrun {

// Throws a database error that keeps a run from taking its lock or from
// resolving the runs a stop left unfinished, as the run reports it: when
// the database records runs that stopped before their end, a RunError with
// the Portuguese cause, who ran them and that they wait for the next run
// that can write to resolve them first; otherwise `error` itself.
[[noreturn]] void rethrowWithWaitingRuns(db::Connection& connection, const db::DbError& error);

} // namespace volda::exportrun
