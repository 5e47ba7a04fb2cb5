#pragma once

#include <QPoint>

class QEvent;
class QWidget;

namespace volda::controls {

// Lets a drop-down window be moved by dragging one of its panels with the
// left button: the window follows the mouse from where the press was.
class PopupDrag {
public:
    // Feed the panels' mouse events; moves `window` while dragging.
    void track(QWidget& window, const QEvent* event);

private:
    QPoint m_from;
};

} // namespace volda::controls
