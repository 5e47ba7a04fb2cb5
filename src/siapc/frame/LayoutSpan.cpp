/*
 * Finds a field's place by adding up the widths before it: with widths 2, 8 and 5, the third field
 * starts at 10.
 */
#include "siapc/frame/LayoutSpan.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace volda::siapc {

LayoutSpan spanOf(const PadLayout& layout, const char* name)
{
    int offset = 0;
    for (const PadField& f : layout.fields()) {
        if (std::strcmp(f.name, name) == 0)
            return {offset, f.width};
        offset += f.width;
    }
    throw std::logic_error(std::string("layout ") + layout.name() + " has no field " + name);
}

} // namespace volda::siapc
