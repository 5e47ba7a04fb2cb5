#pragma once

#include <vector>

#include "siapc/frame/PadLayout.h"

namespace volda::siapc_previous {

// Every PAD record layout of the system, the current-period files and the
// previous-period ones: the writers format with them and last year's files
// are read back with them, so one test checks them all (widths add up to
// the record, names unique).
const std::vector<const siapc::PadLayout*>& padLayouts();

} // namespace volda::siapc_previous
