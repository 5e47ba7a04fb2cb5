#include "controls/forms/RefuseExit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

namespace volda::controls {

void refuseExit(QLineEdit& edit, const std::function<void()>& notify)
{
    if (notify)
        notify();
    else
        QApplication::beep();
    QTimer::singleShot(0, &edit, [&edit] {
        edit.setFocus(Qt::OtherFocusReason);
        edit.selectAll();
    });
}

} // namespace volda::controls
