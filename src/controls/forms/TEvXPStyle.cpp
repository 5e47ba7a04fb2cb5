/*
 * Gives controls a flat look by filtering their events instead of replacing the application style.
 * Controls are hooked either by Vigia when they are first polished or by a walk over all windows
 * when the focused window changes; m_states marks a control as hooked, so it happens once. From
 * then on eventFilter keeps the hover, press, focus and enabled state of each control and takes
 * over its paint event, where paintOver draws the flat picture from that state.
 */
#include "controls/forms/TEvXPStyle.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "controls/ControlTag.h"
#include "controls/forms/XPPainters.h"

namespace volda::controls {
namespace {

// Compares the exact class name, so the gauge's header is not needed here; a subclass with its own
// Q_OBJECT does not match.
bool isGauge(const QWidget* w)
{
    return qstrcmp(w->metaObject()->className(), "volda::controls::TEvGauge") == 0;
}

} // namespace

// Hooks each eligible control as it is first polished, so that a form
// opened inside the main window has the flat look from its first paint
// instead of from the next change of the focused window.
class TEvXPStyle::Vigia : public QObject {
public:
    // The style is the parent, so the filter goes away with it.
    explicit Vigia(TEvXPStyle& estilo) : QObject(&estilo), m_estilo(estilo) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish && m_estilo.m_active) {
            auto* w = qobject_cast<QWidget*>(watched);
            // Polish arrives once the widget is fully constructed, so the casts in isEligible see
            // its real class. pulado comes last because it climbs the parents.
            if (w && !w->isWindow() && !m_estilo.m_states.contains(w) && isEligible(w) && !m_estilo.pulado(w))
                m_estilo.hook(w);
        }
        // The filter only watches; the widget still gets its Polish event.
        return false;
    }

private:
    TEvXPStyle& m_estilo;
};

TEvXPStyle::TEvXPStyle(QObject* owner)
    : QObject(owner)
{
    qApp->installEventFilter(new Vigia(*this));
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        if (m_active)
            initAllWindows();
    });
    // Once the owner has set the properties (SkipTag above all), as after
    // loading a form.
    QTimer::singleShot(0, this, [this] {
        if (m_active)
            initAllWindows();
    });
}

TEvXPStyle::~TEvXPStyle()
{
    // The guarded pointers skip controls that are already gone. The update makes the remaining
    // ones repaint without the overlay.
    for (const QPointer<QWidget>& w : std::as_const(m_widgets)) {
        if (w) {
            w->removeEventFilter(this);
            w->update();
        }
    }
}

void TEvXPStyle::setActive(bool value)
{
    if (value == m_active)
        return;
    m_active = value;
    if (m_active)
        initAllWindows();
}

bool TEvXPStyle::ChangeColor(const QString& id, const QColor& colour)
{
    return changeXPColor(id, colour);
}

XPState TEvXPStyle::stateOf(const QWidget* w) const
{
    return m_states.value(w);
}

bool TEvXPStyle::isEligible(const QWidget* w)
{
    // Radio buttons keep the platform's painting: the flat look has no
    // picture of its own for them.
    if (qobject_cast<const QRadioButton*>(w))
        return false;
    // Compound widgets are reached through their parts: a spin box is not listed, but the line
    // edit inside it qualifies.
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractButton*>(w)
        || qobject_cast<const QGroupBox*>(w) || qobject_cast<const QAbstractItemView*>(w)
        || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w)
        || qobject_cast<const QProgressBar*>(w) || qobject_cast<const QComboBox*>(w) || isGauge(w);
}

void TEvXPStyle::initAllWindows()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        InitControls(top);
}

// Walks the tree below root depth first. Going through it again is harmless, because controls
// already in m_states are not hooked twice.
void TEvXPStyle::InitControls(QWidget* root)
{
    if (!root)
        return;
    for (QObject* child : root->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // Child windows are left out here; initAllWindows reaches them as top-level widgets of
        // their own.
        if (!w || w->isWindow())
            continue;
        // Leaves out the whole subtree, so a tag on a panel covers everything inside it.
        if (m_skipTag != 0 && controlTag(*w) == m_skipTag)
            continue;
        if (!m_states.contains(w) && isEligible(w)) {
            hook(w);
            w->update();
        }
        InitControls(w);
    }
}

// Vigia sees a single widget without the walk from above, so the parents are climbed to give the
// same answer as InitControls: a tagged panel excludes its contents. The window's own tag does not
// count in either place.
bool TEvXPStyle::pulado(const QWidget* w) const
{
    if (m_skipTag == 0)
        return false;
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (controlTag(*p) == m_skipTag)
            return true;
    return false;
}

void TEvXPStyle::hook(QWidget* w)
{
    // Starts from the control's present enabled and focus state, since no event will report what
    // was already true.
    m_states.insert(w, XPState{w->isEnabled(), false, false, false, w->hasFocus()});
    m_widgets.insert(w, w);
    // Makes Qt send hover events and repaint the control when the mouse enters or leaves.
    w->setAttribute(Qt::WA_Hover);
    w->installEventFilter(this);
    if (auto* bar = qobject_cast<QProgressBar*>(w)) {
        QPalette pal = bar->palette();
        pal.setColor(QPalette::Base, xpColor(XPColor::clProgressBackground));
        pal.setColor(QPalette::Highlight, xpColor(XPColor::clProgressBar));
        bar->setPalette(pal);
    }
    // By the time destroyed is emitted the widget part no longer exists, so the pointer serves
    // only as a key here. Removing the entry also keeps a new control at the same address from
    // passing for a hooked one.
    connect(w, &QObject::destroyed, this, [this, w] {
        m_states.remove(w);
        m_widgets.remove(w);
    });
}

void TEvXPStyle::paintOver(QWidget* w)
{
    QPainter p(w);
    const XPState s = m_states.value(w);
    // The order matters: tool buttons and check boxes are also QAbstractButtons, so they must be
    // tested before the general button. Whatever matches nothing, such as edits and item views,
    // only gets a border.
    if (qobject_cast<QComboBox*>(w))
        xp::paintComboBox(p, *w, s);
    else if (qobject_cast<QToolButton*>(w))
        xp::paintSpeedButton(p, *w, s);
    else if (qobject_cast<QCheckBox*>(w))
        xp::paintCheckBox(p, *w, s);
    else if (qobject_cast<QAbstractButton*>(w))
        xp::paintButton(p, *w, s);
    else if (qobject_cast<QGroupBox*>(w))
        xp::paintGroupBox(p, *w);
    else if (qobject_cast<QProgressBar*>(w) || isGauge(w))
        xp::paintProgressFrame(p, *w);
    else
        xp::paintEditBorder(p, *w);
}

bool TEvXPStyle::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    // Checked before the [] below, which would otherwise insert an entry for an unknown widget.
    if (!w || !m_states.contains(w))
        return QObject::eventFilter(watched, event);
    XPState& s = m_states[w];
    switch (event->type()) {
    case QEvent::Paint:
        // A paint of the same control from within its own painting goes through normally; without
        // this the filter would call itself again.
        if (m_painting == w)
            return false;
        {
            // Painting one hooked control can set off the painting of another, so the outer one is
            // remembered and put back.
            const QWidget* outer = m_painting;
            m_painting = w;
            // A tool button's own painting is replaced entirely; everything
            // else paints itself first and is painted over.
            if (!qobject_cast<QToolButton*>(w))
                static_cast<QObject*>(w)->event(event);
            // Still inside the paint event, the only time Qt allows a QPainter on a widget.
            // Returning true then keeps Qt from delivering the event a second time and painting
            // over the result.
            paintOver(w);
            m_painting = outer;
        }
        return true;
    case QEvent::HoverEnter:
    case QEvent::Enter:
        if (w->isEnabled() && !s.hot) {
            s.hot = true;
            w->update();
        }
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        if (w->isEnabled() && s.hot) {
            s.hot = false;
            w->update();
        }
        break;
    case QEvent::HoverMove:
        if (w->isEnabled() && qobject_cast<QComboBox*>(w))
            w->update();
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            s.down = true;
            w->update();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            s.down = false;
            w->update();
        }
        break;
    case QEvent::KeyPress:
        // A held key repeats its press; only the first one changes the state and repaints.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && !s.space) {
            s.space = true;
            w->update();
        }
        break;
    case QEvent::KeyRelease:
        // Auto-repeat also sends releases while the key is still down; only the real one ends the
        // pressed look.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            s.space = false;
            w->update();
        }
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        s.focused = event->type() == QEvent::FocusIn;
        w->update();
        break;
    case QEvent::EnabledChange:
        s.enabled = w->isEnabled();
        // Enter and Leave are ignored while a control is disabled, so a hover flag left set here
        // would outlast the mouse.
        if (!s.enabled)
            s.hot = false;
        w->update();
        break;
    default:
        break;
    }
    // For everything but painting, the control goes on to handle the event itself.
    return QObject::eventFilter(watched, event);
}

} // namespace volda::controls
