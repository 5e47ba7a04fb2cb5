#pragma once

#include <QString>

#include "siapc/frame/PadLayout.h"

namespace volda::siapc {

// Where a field of a layout stands in its line: 0-based offset and width.
// A PAD file is read back at these places (PadFileReader).
struct LayoutSpan {
    int offset = 0;
    int width = 0;

    // `width` characters of `line` from `offset`; shorter (or empty) when
    // the line ends before.
    QString of(const QString& line) const { return line.mid(offset, width); }
    // Part of the field: `count` characters from `skip` into it.
    LayoutSpan part(int skip, int count) const { return {offset + skip, count}; }
    int end() const { return offset + width; }
};

// The span of the first field called `name` in `layout`. Throws
// std::logic_error when the layout has no such field (a wrong name in code).
LayoutSpan spanOf(const PadLayout& layout, const char* name);

} // namespace volda::siapc
