#pragma once

#include "export/run/RunErrors.h"

namespace volda::siapc {

// The PAD writers' names for the run's errors.
using PadFileError = exportrun::RunFileError;
using exportrun::RunCancelled;
using exportrun::RunError;

} // namespace volda::siapc
