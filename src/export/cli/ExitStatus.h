#pragma once

#include "export/run/RunOutcome.h"

namespace volda::exportrun {

// Exit status of a court-file run from the command line.
enum class ExitStatus {
    Success = 0,          // files written
    ErrorsLogged = 1,     // files written, records in the error log
    NothingToExport = 2,  // no file had anything to export
    Refused = 3,          // a pre-run check failed or another run goes on; nothing written
    Stopped = 4,          // cancelled
    Failure = 5,          // database or file error (a full disk too), bad options
};

inline ExitStatus exitStatusFor(RunOutcome outcome)
{
    switch (outcome) {
    case RunOutcome::Success: return ExitStatus::Success;
    case RunOutcome::ErrorsLogged: return ExitStatus::ErrorsLogged;
    case RunOutcome::NothingToExport: return ExitStatus::NothingToExport;
    case RunOutcome::Cancelled: return ExitStatus::Stopped;
    case RunOutcome::Failed: return ExitStatus::Failure;
    case RunOutcome::Refused: return ExitStatus::Refused;
    }
    return ExitStatus::Failure;
}

} // namespace volda::exportrun
