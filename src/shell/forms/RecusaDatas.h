#pragma once

#include <initializer_list>
#include <utility>

#include <QString>

namespace volda::ui {
class MessageDialogs;
}
namespace volda::controls {
class TEvDateEdit;
}

namespace volda::shell {

// A date edit of a screen that refuses its date on exit says why, in the
// refusal box, naming the field by its label ("De:").
void RecusaDatasComAviso(ui::MessageDialogs& dialogos,
                         std::initializer_list<std::pair<controls::TEvDateEdit*, QString>> campos);

} // namespace volda::shell
