/*
 * Finds a field's zero-based offset in a fixed-width record by adding the widths before it: after
 * fields of 20 and 4, the third starts at 24. An unknown name throws std::logic_error.
 */
#include "siapc_previous/writers/LayoutSpan.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace volda::siapc_previous {

LayoutSpan spanOf(const siapc::PadLayout& layout, const char* name)
{
    int offset = 0;
    for (const siapc::PadField& f : layout.fields()) {
        if (std::strcmp(f.name, name) == 0)
            return {offset, f.width};
        offset += f.width;
    }
    throw std::logic_error(std::string("layout ") + layout.name() + " has no field " + name);
}

} // namespace volda::siapc_previous
