#include "controls/forms/TEvDateEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include "controls/DateEditRules.h"
#include "controls/forms/TFrmDateEdCal.h"

namespace volda::controls {
namespace {

// Standard button picture: a small calendar page, normal and disabled.
QPixmap standardGlyph()
{
    QPixmap pix(26, 13);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    for (int i = 0; i < 2; ++i) {
        const int x = i * 13;
        const QColor ink = i == 0 ? QColor(0, 0, 0) : QColor(128, 128, 128);
        p.fillRect(x + 1, 2, 11, 10, Qt::white);
        p.fillRect(x + 1, 2, 11, 3, i == 0 ? QColor(128, 0, 0) : QColor(160, 160, 160));
        p.setPen(ink);
        p.drawRect(x + 1, 2, 10, 9);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawPoint(x + 3 + c * 3, 7 + r * 2);
    }
    return pix;
}

QIcon glyphIcon(const QPixmap& glyph)
{
    int images = 1;
    if (glyph.height() > 0 && glyph.width() % glyph.height() == 0 && glyph.width() / glyph.height() <= 4)
        images = glyph.width() / glyph.height();
    const int w = glyph.width() / images;
    QIcon icon;
    icon.addPixmap(glyph.copy(0, 0, w, glyph.height()), QIcon::Normal);
    if (images >= 2)
        icon.addPixmap(glyph.copy(w, 0, w, glyph.height()), QIcon::Disabled);
    return icon;
}

} // namespace

TEvDateEdit::TEvDateEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_date(kEmptyDate)
    , m_button(new QToolButton(this))
{
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setAutoRaise(false);
    connect(m_button, &QToolButton::clicked, this, &TEvDateEdit::clickButton);
    setGlyph(QPixmap());
    placeButton();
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

bool TEvDateEdit::EnabledBtn() const
{
    return m_button->isEnabled();
}

void TEvDateEdit::setEnabledBtn(bool value)
{
    m_button->setEnabled(value);
}

void TEvDateEdit::setGlyph(const QPixmap& glyph)
{
    m_glyph = glyph.isNull() ? standardGlyph() : glyph;
    m_button->setIcon(glyphIcon(m_glyph));
}

void TEvDateEdit::setHintBtn(const QString& value)
{
    if (value == m_hintBtn)
        return;
    m_hintBtn = value;
    m_button->setToolTip(value);
}

void TEvDateEdit::setOverCentury(int value)
{
    if (value < 0 || value > 99)
        return;
    m_overCentury = value;
}

void TEvDateEdit::setShowButton(bool value)
{
    m_showButton = value;
    placeButton();
    update();
}

void TEvDateEdit::placeButton()
{
    if (!m_showButton) {
        m_button->setGeometry(0, 0, 0, 0);
        m_button->hide();
        setTextMargins(0, 0, 0, 0);
        return;
    }
    const int side = std::max(0, height() - 2);
    m_button->setGeometry(width() - side - 1, 1, side, side);
    m_button->setIconSize(QSize(std::max(0, side - 4), std::max(0, side - 4)));
    m_button->show();
    setTextMargins(0, 0, side + 2, 0);
}

void TEvDateEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    placeButton();
}

void TEvDateEdit::clickButton()
{
    if (m_onBtnClick)
        m_onBtnClick(*this);
    else
        ShowCalendar();
}

void TEvDateEdit::ShowCalendar()
{
    TFrmDateEdCal& calendar = TFrmDateEdCal::instance();
    const QScreen* scr = screen();
    const QSize desktop = scr ? scr->geometry().size() : QSize(1 << 20, 1 << 20);
    calendar.move(CalendarTopLeft(mapToGlobal(QPoint(0, 0)), size(), calendar.size(), desktop));
    calendar.Execute(*this);
}

void TEvDateEdit::focusInEvent(QFocusEvent* event)
{
    m_settingMask = true;
    if (!m_focused)
        applyEditMask();
    QLineEdit::focusInEvent(event);
    selectAll();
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
    const QDate today = QDate::currentDate();
    const QString t = NormalizeDate(text(), m_overCentury, today);
    const bool blank = IsDateBlank(t);
    if (IsDateValid(t, today) || blank) {
        if (!blank)
            setText(CompleteDate(t, today, m_century));
    } else if (m_assumeDefault) {
        setText(CompleteDate(t, today, m_century));
    } else {
        QLineEdit::focusOutEvent(event);
        dateError();
        return;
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
    if (m_onDateError)
        m_onDateError(*this);
    else
        QApplication::beep();
    // Take the focus back once the focus change under way has finished.
    QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
}

void TEvDateEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->ignore();
        return;
    default:
        break;
    }
    const QString typed = event->text();
    if (typed == u"c" || typed == u"C") {
        if (m_button->isEnabled())
            clickButton();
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
    const bool hadFocus = hasFocus();
    QLineEdit::mousePressEvent(event);
    if (!hadFocus && event->button() == Qt::LeftButton)
        selectAll();
}

} // namespace volda::controls
