/*
 * Highlights the widget that has the keyboard focus and gives the previous one its own look back.
 * A focus change anywhere in the application, or a setter that alters the look, runs Refocus: it
 * restores first, then checks the widget's kind, tag and handler, saves its look and recolours it.
 * The saved look sits in one record shared by every instance in the process, so an instance also
 * restores what another one highlighted.
 */
#include "controls/forms/TEvFocusColor.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTextEdit>
#include <QToolTip>
#include <QTreeView>

#include "controls/ControlTag.h"

namespace volda::controls {
namespace {

// The one highlight of the process: the widget and the look it had.
struct Highlight {
    // Turns null by itself when the widget is destroyed, so a later restore finds nothing to do.
    QPointer<QWidget> control;
    QPalette palette;
    // Tells a palette set on the widget itself from an inherited one; the two are restored
    // differently.
    bool ownPalette = false;
    QFont font;
    bool ownFont = false;
};

Highlight& memory()
{
    static Highlight h;
    return h;
}

void restoreHighlighted()
{
    Highlight& h = memory();
    if (QWidget* w = h.control) {
        // A default QPalette or QFont clears the widget's own setting, so it inherits again.
        // Writing the saved inherited look back would pin it to the widget and cut it off from
        // later changes of its parent.
        w->setPalette(h.ownPalette ? h.palette : QPalette());
        w->setFont(h.ownFont ? h.font : QFont());
        w->update();
    }
    h.control = nullptr;
}

} // namespace

TEvFocusColor::TEvFocusColor(QWidget* owner)
    : QObject(owner)
    , m_color(QToolTip::palette().color(QPalette::ToolTipBase))
    , m_font(owner ? owner->font() : QApplication::font())
{
    connect(qApp, &QApplication::focusChanged, this, &TEvFocusColor::Refocus);
}

TEvFocusColor::~TEvFocusColor()
{
    restoreHighlighted();
}

QWidget* TEvFocusColor::highlighted()
{
    return memory().control;
}

void TEvFocusColor::setChangeColor(bool value)
{
    if (value == m_changeColor)
        return;
    m_changeColor = value;
    Refocus();
}

void TEvFocusColor::setChangeFont(bool value)
{
    if (value == m_changeFont)
        return;
    m_changeFont = value;
    Refocus();
}

void TEvFocusColor::setColor(const QColor& value)
{
    if (value == m_color)
        return;
    m_color = value;
    Refocus();
}

void TEvFocusColor::setFont(const QFont& value)
{
    m_font = value;
    Refocus();
}

void TEvFocusColor::setSpecialControls(const QStringList& value)
{
    m_specialControls = value;
    Refocus();
}

// The first matching cast decides by its flag alone. The class name list is reached only by
// widgets that match no cast, so listing QLineEdit there has no effect while fcEdit is off.
bool TEvFocusColor::IsFocusKind(const QWidget* w) const
{
    if (!w)
        return false;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return m_controls.testFlag(TEvFocusControl::fcEdit);
    if (qobject_cast<const QTextEdit*>(w))
        return m_controls.testFlag(TEvFocusControl::fcRichEdit);
    if (qobject_cast<const QPlainTextEdit*>(w))
        return m_controls.testFlag(TEvFocusControl::fcMemo);
    if (qobject_cast<const QComboBox*>(w))
        return m_controls.testFlag(TEvFocusControl::fcComboBox);
    if (qobject_cast<const QListView*>(w))
        return m_controls.testFlag(TEvFocusControl::fcListBox);
    if (qobject_cast<const QTreeView*>(w))
        return m_controls.testFlag(TEvFocusControl::fcTreeView);
    if (qobject_cast<const QTableView*>(w))
        return m_controls.testFlag(TEvFocusControl::fcListView);
    return m_specialControls.contains(QString::fromLatin1(w->metaObject()->className()), Qt::CaseInsensitive);
}

void TEvFocusColor::Refocus()
{
    // Must run before the look is saved below: when the same widget is refocused, its highlight
    // would otherwise be saved as its own look.
    restoreHighlighted();
    QWidget* c = QApplication::focusWidget();
    // The line edit inside an editable combo box takes the focus for it.
    if (c) {
        if (auto* combo = qobject_cast<QComboBox*>(c->parentWidget()); combo && combo->lineEdit() == c)
            c = combo;
    }
    if (!IsFocusKind(c) || (!m_changeColor && !m_changeFont))
        return;
    // A skip tag of 0 turns skipping off. With 5, a widget tagged 5 stays plain and the handler is
    // not asked.
    bool change = !(m_skipTag != 0 && controlTag(*c) == m_skipTag);
    if (change && m_onChangeControl)
        m_onChangeControl(*this, c, change);
    if (!change)
        return;
    Highlight& h = memory();
    h.control = c;
    h.ownPalette = c->testAttribute(Qt::WA_SetPalette);
    h.palette = c->palette();
    h.ownFont = c->testAttribute(Qt::WA_SetFont);
    h.font = c->font();
    if (m_changeColor) {
        QPalette pal = c->palette();
        pal.setColor(QPalette::Base, m_color);
        if (qobject_cast<QComboBox*>(c))
            pal.setColor(QPalette::Button, m_color);
        c->setPalette(pal);
    }
    if (m_changeFont)
        c->setFont(m_font);
    c->update();
}

} // namespace volda::controls
