#pragma once

#include <vector>

#include <QString>

#include "platform/ui/MessageDialogs.h"

namespace volda::shell {

// One message box the error translation wants shown, with its exact caption,
// icon and text (CR-separated lines, as the suite's messages are written).
struct ErrorBox {
    QString caption;
    QString text;
    ui::BoxIcon icon = ui::BoxIcon::Information;

    bool operator==(const ErrorBox&) const = default;
};

// What the application-wide handler does for one exception: the boxes to
// show, in order, and whether the current-year connection must be closed and
// opened again afterwards.
struct ErrorReport {
    std::vector<ErrorBox> boxes;
    bool reconnect = false;
};

} // namespace volda::shell
