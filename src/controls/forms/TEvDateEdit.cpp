#include "controls/forms/TEvDateEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

#include "controls/DateEditRules.h"
#include "controls/forms/RefuseExit.h"
#include "controls/forms/TFrmDateEdCal.h"

namespace volda::controls {
namespace {

// Standard button picture: a small calendar page, normal and disabled.
QPixmap standardGlyph()
{
    return EditButton::drawGlyph([](QPainter& p, int x, bool enabled) {
        p.fillRect(x + 1, 2, 11, 10, Qt::white);
        p.fillRect(x + 1, 2, 11, 3, enabled ? QColor(128, 0, 0) : QColor(160, 160, 160));
        p.setPen(enabled ? QColor(0, 0, 0) : QColor(128, 128, 128));
        p.drawRect(x + 1, 2, 10, 9);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawPoint(x + 3 + c * 3, 7 + r * 2);
    });
}

} // namespace

TEvDateEdit::TEvDateEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_date(kEmptyDate)
    , m_button(*this, standardGlyph(), [this] { ShowCalendar(); })
{
    connect(this, &QLineEdit::textChanged, this, &TEvDateEdit::onTextChanged);
}

void TEvDateEdit::onTextChanged()
{
    // The date follows the typing; a programmatic refresh keeps the serial
    // that was written.
    if (!m_refreshing)
        m_date = TextToDate(NormalizeDate(text(), m_overCentury, QDate::currentDate()), QDate::currentDate());
    if (!m_settingMask)
        emit changed();
}

void TEvDateEdit::setTextQuietly(const QString& value, bool removeMask)
{
    const bool wasRefreshing = m_refreshing;
    m_refreshing = true;
    if (removeMask)
        setInputMask(QString());
    setText(value);
    m_refreshing = wasRefreshing;
}

void TEvDateEdit::setDateValue(double serial)
{
    m_date = serial;
    refreshText();
}

QString TEvDateEdit::DateText() const
{
    return FormatDate(m_date, m_century);
}

void TEvDateEdit::setDateText(const QString& value)
{
    const QDate today = QDate::currentDate();
    m_date = TextToDate(NormalizeDate(value, m_overCentury, today), today);
    refreshText();
}

bool TEvDateEdit::DateEmpty() const
{
    return m_date == kEmptyDate;
}

void TEvDateEdit::refreshText()
{
    if (m_date == kEmptyDate)
        setTextQuietly(QString(), true);
    else
        setTextQuietly(FormatDate(m_date, m_century), false);
    if (hasFocus())
        selectAll();
}

void TEvDateEdit::applyEditMask()
{
    const QDate today = QDate::currentDate();
    const double date = TextToDate(NormalizeDate(text(), m_overCentury, today), today);
    clear();
    setInputMask(GetEditMask(m_century, m_baseChar));
    if (date != kEmptyDate)
        setText(FormatDate(date, m_century));
}

void TEvDateEdit::setBaseChar(QChar value)
{
    if (value == m_baseChar || value.isNull())
        return;
    m_baseChar = value;
    if (m_focused)
        applyEditMask();
    refreshText();
    update();
}

void TEvDateEdit::setCentury(bool value)
{
    if (value == m_century)
        return;
    m_century = value;
    if (m_focused)
        applyEditMask();
    refreshText();
    update();
}

void TEvDateEdit::setOverCentury(int value)
{
    if (value < 0 || value > 99)
        return;
    m_overCentury = value;
}

void TEvDateEdit::ShowCalendar()
{
    TFrmDateEdCal& calendar = TFrmDateEdCal::instance();
    calendar.move(CalendarTopLeft(mapToGlobal(QPoint(0, 0)), size(), calendar.size(), m_button.desktopSize()));
    calendar.Execute(*this);
}

void TEvDateEdit::focusInEvent(QFocusEvent* event)
{
    m_settingMask = true;
    if (!m_focused)
        applyEditMask();
    QLineEdit::focusInEvent(event);
    selectAll();
    // The click that gave the focus is delivered after it and would drop
    // the caret where it landed: mid-mask, typing fills the wrong parts.
    m_enteredByClick = event->reason() == Qt::MouseFocusReason;
    m_focused = true;
    update();
    m_settingMask = false;
}

void TEvDateEdit::focusOutEvent(QFocusEvent* event)
{
    // Only leaving for another control of the window is an exit; the window
    // losing activation (the calendar opening, another program) is not.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    m_enteredByClick = false;
    const QDate today = QDate::currentDate();
    const QString t = NormalizeDate(text(), m_overCentury, today);
    if (!IsDateBlank(t)) {
        // A year no exercise has (0220) is refused even where the gaps of a
        // date are filled in: completing it would store a wrong date.
        const QString completed = CompleteDate(t, today, m_century);
        if ((!IsDateValid(t, today) && !m_assumeDefault) || !IsDateValid(completed, today)) {
            QLineEdit::focusOutEvent(event);
            dateError();
            return;
        }
        setText(completed);
    }
    m_focused = false;
    m_date = TextToDate(text(), today);
    if (m_date == kEmptyDate) {
        m_settingMask = true;
        setTextQuietly(QString(), true);
        m_settingMask = false;
    }
    update();
    QLineEdit::focusOutEvent(event);
    emit exited();
}

void TEvDateEdit::dateError()
{
    refuseExit(*this, m_onDateError ? std::function<void()>([this] { m_onDateError(*this); }) : nullptr);
}

void TEvDateEdit::keyPressEvent(QKeyEvent* event)
{
    if (EditButton::passDialogKey(event))
        return;
    const QString typed = event->text();
    if (m_button.clickOnKey(typed)) {
        event->accept();
        return;
    }
    if (typed == u".") {
        QKeyEvent slash(QEvent::KeyPress, Qt::Key_Slash, event->modifiers(), QString(kDateSeparator));
        QLineEdit::keyPressEvent(&slash);
        event->setAccepted(slash.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEvDateEdit::mousePressEvent(QMouseEvent* event)
{
    const bool entering = m_enteredByClick;
    m_enteredByClick = false;
    QLineEdit::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (entering)
        selectAll();
    else if (IsDateBlank(text()))
        setCursorPosition(0); // an empty mask is typed from its first position
}

} // namespace volda::controls
