#pragma once

#include <memory>
#include <vector>

#include "siapc/frame/PadItem.h"
#include "siapc/frame/PadWriter.h"

namespace volda::siapc {

class RunContext;
struct PassCarry;

// The writers of an item, in the order their files are written; empty when
// this version has no writer for the item (the run then lists the item as
// not available and writes no file). Previous-year items come from the
// run's previous-year services. Writers that share work between the passes
// find it in `carry`.
std::vector<std::unique_ptr<PadWriter>> writersFor(PadItem item, RunContext& ctx,
                                                   PassCarry* carry = nullptr);

} // namespace volda::siapc
