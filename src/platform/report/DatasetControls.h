#pragma once

#include <functional>

namespace volda::report {

// Switches the data-aware controls bound to a report's dataset off and on
// again, so they do not repaint while the report walks the rows. Either
// callback may be empty.
struct DatasetControls {
    std::function<void()> disable;
    std::function<void()> enable;
};

} // namespace volda::report
