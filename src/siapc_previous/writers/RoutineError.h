#pragma once

#include <exception>

#include "siapc/frame/PadErrors.h"

namespace volda::siapc_previous {

// The error of a writer's table routine as the run reports it:
// "Ocorreu um problema no procedimento PROCEDURE " + routine + "." + CR +
// the failure's own text.
exportrun::RunError routineError(const char* routine, const std::exception& e);

} // namespace volda::siapc_previous
