#include "controls/forms/PopupDrag.h"

#include <QMouseEvent>
#include <QWidget>

namespace volda::controls {

void PopupDrag::track(QWidget& window, const QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            m_from = mouse->globalPosition().toPoint();
    } else if (event->type() == QEvent::MouseMove) {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (mouse->buttons() & Qt::LeftButton) {
            const QPoint now = mouse->globalPosition().toPoint();
            window.move(window.pos() + now - m_from);
            m_from = now;
        }
    }
}

} // namespace volda::controls
