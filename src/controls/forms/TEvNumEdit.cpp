/*
 * Edits a decimal number whose only storage is the text of the line edit. Typed characters,
 * Backspace and pasted numbers go through typeChar, which hands the text, selection and key to
 * FilterNumKey and applies its answer. Entering the field records the value as reference; leaving
 * it rounds the text, sets the modified flag, checks the range and then either emits exited or
 * refuses the exit. Without the focus the number is only drawn with separators, and the text
 * itself stays unchanged.
 */
#include "controls/forms/TEvNumEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionFrame>

#include "controls/NumEditRules.h"
#include "controls/forms/RefuseExit.h"
#include "controls/forms/TFrmNumEdCalc.h"

namespace volda::controls {
namespace {

using volda::Decimal;

// Standard button picture: a small calculator, normal and disabled.
QPixmap standardGlyph()
{
    return EditButton::drawGlyph([](QPainter& p, int x, bool enabled) {
        p.fillRect(x + 2, 1, 9, 11, enabled ? QColor(220, 220, 220) : QColor(235, 235, 235));
        p.setPen(enabled ? QColor(0, 0, 0) : QColor(128, 128, 128));
        p.drawRect(x + 2, 1, 8, 10);
        p.fillRect(x + 4, 3, 5, 2, enabled ? QColor(0, 128, 0) : QColor(160, 160, 160));
        // Six dots for the keys, at x + 4, 6 and 8 in rows 7 and 9.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawPoint(x + 4 + c * 2, 7 + r * 2);
    });
}

} // namespace

TEvNumEdit::TEvNumEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_button(*this, standardGlyph(), [this] { ShowCalculator(); })
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Text only enters through the key chain: no drops of foreign text.
    setAcceptDrops(false);
}

Decimal TEvNumEdit::Value() const
{
    // Every input path keeps the text readable; a text set around them
    // that the exact type cannot hold reads 0.
    return TextToNumber(text()).value_or(Decimal());
}

void TEvNumEdit::setValue(const Decimal& value)
{
    // The value is formatted first and the result parsed back as a test. If it cannot be read, the
    // old text stays, so a later Value() does not fall back to 0.
    const QString t = FormatFixed(value, m_decimals);
    if (!TextToNumber(t))
        return;
    setText(t);
    // setText drops the selection; selecting again lets the next typed key replace the whole
    // number.
    if (hasFocus())
        selectAll();
    update();
}

void TEvNumEdit::setDecimals(int value)
{
    if (value < 0 || value > kMaxNumDecimals)
        return;
    // Tried with the new count before anything is stored, so a refused change leaves both the
    // count and the text as they were. Fewer decimals round the stored value for good, because the
    // text is all there is.
    const QString t = FormatFixed(Value(), value);
    if (!TextToNumber(t))
        return;
    m_decimals = value;
    setValue(Value());
}

void TEvNumEdit::setShowSeparator(bool value)
{
    if (value == m_showSeparator)
        return;
    m_showSeparator = value;
    update();
}

void TEvNumEdit::ShowCalculator()
{
    TFrmNumEdCalc& calculator = TFrmNumEdCalc::instance();
    // Placed before Execute, which is modal and returns only when the calculator is done.
    calculator.move(CalculatorTopLeft(mapToGlobal(QPoint(0, 0)), size(), calculator.size(), m_button.desktopSize()));
    calculator.Execute(*this);
}

QString TEvNumEdit::unfocusedText() const
{
    return m_showSeparator ? FormatNumber(Value(), m_decimals) : FormatFixed(Value(), m_decimals);
}

void TEvNumEdit::focusInEvent(QFocusEvent* event)
{
    // Regaining the window's activation (the calculator closing) is no
    // entry: the value of the last entry stays the reference.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        // focusOutEvent compares against this value to decide whether the entry changed the
        // number.
        m_originalValue = Value();
        setText(FormatFixed(m_originalValue, m_decimals));
    }
    QLineEdit::focusInEvent(event);
    selectAll();
    update();
}

void TEvNumEdit::focusOutEvent(QFocusEvent* event)
{
    // Only leaving for another control of the window is an exit.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    const Decimal value = Value();
    setText(FormatFixed(value, m_decimals));
    // Must follow setText, which resets the modified flag. Values are compared, not texts, so
    // typing the same number in another form does not count as a change.
    setModified(Value() != m_originalValue);
    const Decimal rounded = Value();
    // The rounded value is what gets checked: with 2 decimals and a maximum of 9.999, an entry of
    // 9.996 becomes 10.00 and is refused. Both limits at 0 mean no check.
    const bool checked = !(m_minValue.isZero() && m_maxValue.isZero());
    if (checked && (rounded > m_maxValue || rounded < m_minValue)) {
        // The base class finishes its own focus handling before the exit is refused, and exited is
        // not emitted on this path.
        QLineEdit::focusOutEvent(event);
        outOfRange();
        return;
    }
    QLineEdit::focusOutEvent(event);
    update();
    emit exited();
}

void TEvNumEdit::outOfRange()
{
    refuseExit(*this, m_onOutOfRange ? std::function<void()>([this] { m_onOutOfRange(*this); }) : nullptr);
}

bool TEvNumEdit::keyFits(QChar c) const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins margins = textMargins();
    // Room left after the text margins, 2 pixels of inner margin on each side, the whole current
    // text (selected part included) and 3 spare pixels. With 100 pixels of contents, no margins
    // and 80 pixels of text, 13 remain, so a digit 8 pixels wide fits.
    const int room = contents.width() - margins.left() - margins.right() - 2 * 2
        - fontMetrics().horizontalAdvance(text()) - 3;
    return room >= fontMetrics().horizontalAdvance(c);
}

bool TEvNumEdit::typeChar(QChar c, bool atEnd)
{
    NumKeyInput in;
    in.text = text();
    // Pasting appends at the end, whatever the cursor and selection are.
    if (atEnd) {
        in.selStart = static_cast<int>(in.text.size());
    } else if (hasSelectedText()) {
        in.selStart = selectionStart();
        in.selLength = static_cast<int>(selectedText().size());
    } else {
        in.selStart = cursorPosition();
    }
    in.decimals = m_decimals;
    in.key = c;
    in.keyFits = keyFits(c);
    const NumKeyResult r = FilterNumKey(in);
    switch (r.outcome) {
    case NumKeyOutcome::Typed:
    case NumKeyOutcome::Handled:
        // Setting an equal text would still clear the undo history, so it is left out.
        if (r.text != text())
            setText(r.text);
        setCursorPosition(r.cursor);
        return true;
    case NumKeyOutcome::Refused:
        QApplication::beep();
        return false;
    // Dropped keys vanish silently; only refused ones beep.
    case NumKeyOutcome::Dropped:
        return false;
    }
    return false;
}

void TEvNumEdit::keyPressEvent(QKeyEvent* event)
{
    // The order of the tests matters: dialog keys first, then the editing shortcuts, then
    // Backspace, and printable characters last.
    if (EditButton::passDialogKey(event))
        return;
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)
        || event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Undo)
        || event->matches(QKeySequence::Redo)) {
        if (event->matches(QKeySequence::Cut) && isReadOnly())
            return;
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    const bool control = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // Backspace goes through the key chain as a character, so FilterNumKey decides what deleting
    // does to the number.
    if (event->key() == Qt::Key_Backspace) {
        if (!isReadOnly())
            typeChar(u'\b', false);
        event->accept();
        return;
    }
    if (typed.size() != 1 || !typed[0].isPrint() || control) {
        // Navigation, Delete and the like work as in any edit.
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    // Tried before the read-only test, so a read-only edit still offers the key to its button.
    if (m_button.clickOnKey(typed))
        return;
    if (isReadOnly())
        return;
    typeChar(typed[0], false);
}

void TEvNumEdit::Paste()
{
    if (isReadOnly())
        return;
    const QString clip = QApplication::clipboard()->text();
    if (clip.isEmpty())
        return;
    // The clipboard is parsed as a whole before the text is touched; if it is no number, the edit
    // beeps and keeps its content.
    const std::optional<Decimal> number = TextToNumber(clip);
    if (!number) {
        QApplication::beep();
        return;
    }
    const QString general = FormatGeneral(*number);
    setText(QString());
    // Typed one by one at the end, so a pasted number meets the same limits on decimals and width
    // as a typed one. A character that is turned down is skipped and the next ones are still
    // tried.
    for (const QChar c : general)
        typeChar(c, true);
    setCursorPosition(static_cast<int>(text().size()));
}

void TEvNumEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        // The standard Paste action would insert the clipboard text directly; its connections are
        // replaced so that the menu takes the same path as the shortcut.
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, &TEvNumEdit::Paste);
    }
    // popup() returns while the menu is still open, so the menu has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TEvNumEdit::mousePressEvent(QMouseEvent* event)
{
    const bool hadFocus = hasFocus();
    QLineEdit::mousePressEvent(event);
    if (!hadFocus && event->button() == Qt::LeftButton)
        selectAll();
}

void TEvNumEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button's selection paste would go around the key chain.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TEvNumEdit::paintEvent(QPaintEvent* event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    // Unfocused: the frame as usual, the number with its separators.
    QPainter p(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &p, this);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    // The 2 pixels on each side match the inner margin that keyFits subtracts.
    r = r.marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    // visualAlignment swaps left and right in right-to-left layouts, where the alignment is not
    // absolute.
    p.drawText(r, static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())), unfocusedText());
}

} // namespace volda::controls
