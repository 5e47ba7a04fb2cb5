#include "controls/forms/TEvNumEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolButton>

#include "controls/NumEditRules.h"
#include "controls/forms/TFrmNumEdCalc.h"

namespace volda::controls {
namespace {

using volda::Decimal;

// Standard button picture: a small calculator, normal and disabled.
QPixmap standardGlyph()
{
    QPixmap pix(26, 13);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    for (int i = 0; i < 2; ++i) {
        const int x = i * 13;
        const QColor ink = i == 0 ? QColor(0, 0, 0) : QColor(128, 128, 128);
        p.fillRect(x + 2, 1, 9, 11, i == 0 ? QColor(220, 220, 220) : QColor(235, 235, 235));
        p.setPen(ink);
        p.drawRect(x + 2, 1, 8, 10);
        p.fillRect(x + 4, 3, 5, 2, i == 0 ? QColor(0, 128, 0) : QColor(160, 160, 160));
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawPoint(x + 4 + c * 2, 7 + r * 2);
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

TEvNumEdit::TEvNumEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_button(new QToolButton(this))
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Text only enters through the key chain: no drops of foreign text.
    setAcceptDrops(false);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    connect(m_button, &QToolButton::clicked, this, &TEvNumEdit::clickButton);
    setGlyph(QPixmap());
    placeButton();
}

Decimal TEvNumEdit::Value() const
{
    // Every input path keeps the text readable; a text set around them
    // that the exact type cannot hold reads 0.
    return TextToNumber(text()).value_or(Decimal());
}

void TEvNumEdit::setValue(const Decimal& value)
{
    const QString t = FormatFixed(value, m_decimals);
    if (!TextToNumber(t))
        return;
    setText(t);
    if (hasFocus())
        selectAll();
    update();
}

void TEvNumEdit::setDecimals(int value)
{
    if (value < 0 || value > kMaxNumDecimals)
        return;
    const QString t = FormatFixed(Value(), value);
    if (!TextToNumber(t))
        return;
    m_decimals = value;
    setValue(Value());
}

bool TEvNumEdit::EnabledBtn() const
{
    return m_button->isEnabled();
}

void TEvNumEdit::setEnabledBtn(bool value)
{
    m_button->setEnabled(value);
}

void TEvNumEdit::setGlyph(const QPixmap& glyph)
{
    m_glyph = glyph.isNull() ? standardGlyph() : glyph;
    m_button->setIcon(glyphIcon(m_glyph));
}

void TEvNumEdit::setHintBtn(const QString& value)
{
    if (value == m_hintBtn)
        return;
    m_hintBtn = value;
    m_button->setToolTip(value);
}

void TEvNumEdit::setShowButton(bool value)
{
    m_showButton = value;
    placeButton();
    update();
}

void TEvNumEdit::setShowSeparator(bool value)
{
    if (value == m_showSeparator)
        return;
    m_showSeparator = value;
    update();
}

void TEvNumEdit::placeButton()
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

void TEvNumEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    placeButton();
}

void TEvNumEdit::clickButton()
{
    if (m_onBtnClick)
        m_onBtnClick(*this);
    else
        ShowCalculator();
}

void TEvNumEdit::ShowCalculator()
{
    TFrmNumEdCalc& calculator = TFrmNumEdCalc::instance();
    const QScreen* scr = screen();
    const QSize desktop = scr ? scr->geometry().size() : QSize(1 << 20, 1 << 20);
    calculator.move(CalculatorTopLeft(mapToGlobal(QPoint(0, 0)), size(), calculator.size(), desktop));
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
    setModified(Value() != m_originalValue);
    const Decimal rounded = Value();
    const bool checked = !(m_minValue.isZero() && m_maxValue.isZero());
    if (checked && (rounded > m_maxValue || rounded < m_minValue)) {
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
    if (m_onOutOfRange)
        m_onOutOfRange(*this);
    else
        QApplication::beep();
    // Take the focus back once the focus change under way has finished.
    QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
}

bool TEvNumEdit::keyFits(QChar c) const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins margins = textMargins();
    const int room = contents.width() - margins.left() - margins.right() - 2 * 2
        - fontMetrics().horizontalAdvance(text()) - 3;
    return room >= fontMetrics().horizontalAdvance(c);
}

bool TEvNumEdit::typeChar(QChar c, bool atEnd)
{
    NumKeyInput in;
    in.text = text();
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
        if (r.text != text())
            setText(r.text);
        setCursorPosition(r.cursor);
        return true;
    case NumKeyOutcome::Refused:
        QApplication::beep();
        return false;
    case NumKeyOutcome::Dropped:
        return false;
    }
    return false;
}

void TEvNumEdit::keyPressEvent(QKeyEvent* event)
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
    if (typed == u"c" || typed == u"C") {
        if (m_button->isEnabled())
            clickButton();
        return;
    }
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
    const std::optional<Decimal> number = TextToNumber(clip);
    if (!number) {
        QApplication::beep();
        return;
    }
    const QString general = FormatGeneral(*number);
    setText(QString());
    for (const QChar c : general)
        typeChar(c, true);
    setCursorPosition(static_cast<int>(text().size()));
}

void TEvNumEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, &TEvNumEdit::Paste);
    }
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
    r = r.marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.drawText(r, static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())), unfocusedText());
}

} // namespace volda::controls
