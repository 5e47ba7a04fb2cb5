#pragma once

#include <functional>

class QLineEdit;

namespace volda::controls {

// Leaving `edit` was refused: the user is told (`notify`; a beep when it is
// empty) and the edit takes the focus back once the focus change under way
// has finished.
void refuseExit(QLineEdit& edit, const std::function<void()>& notify);

} // namespace volda::controls
