#include "controls/forms/XPPainters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QToolButton>

namespace volda::controls::xp {
namespace {

QColor parentColour(const QWidget& w)
{
    const QWidget* parent = w.parentWidget();
    return (parent ? parent : &w)->palette().color(QPalette::Window);
}

void roundedFrame(QPainter& p, const QRect& r, int corner, const QColor& border, const QColor& face)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(border);
    p.setBrush(face.isValid() ? QBrush(face) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(r.adjusted(0, 0, -1, -1), corner / 2.0, corner / 2.0);
    p.restore();
}

void drawCaption(QPainter& p, const QAbstractButton& b, QRect r, const QColor& colour, bool shifted)
{
    r = r.adjusted(3, 0, -3, 0);
    if (shifted)
        r.translate(1, 1);
    const QIcon icon = b.icon();
    QString text = b.fontMetrics().elidedText(b.text(), Qt::ElideRight, r.width());
    text.remove(u'&');
    p.setFont(b.font());
    p.setPen(colour);
    if (!icon.isNull()) {
        const QSize is = b.iconSize();
        const int textWidth = text.isEmpty() ? 0 : b.fontMetrics().horizontalAdvance(text) + 1 + 4;
        const int x = r.left() + (r.width() - is.width() - textWidth) / 2;
        icon.paint(&p, QRect(QPoint(x, r.top() + (r.height() - is.height()) / 2), is), Qt::AlignCenter,
                   b.isEnabled() ? QIcon::Normal : QIcon::Disabled);
        r.setLeft(x + is.width() + 4);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        return;
    }
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text);
}

} // namespace

void DrawBevel(QPainter& p, const QRect& r, const BevelSet& set)
{
    auto frame = [&p](const QRect& f, const QColor& topLeft, const QColor& bottomRight) {
        p.setPen(topLeft);
        p.drawLine(f.topLeft(), f.topRight());
        p.drawLine(f.topLeft(), f.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(f.bottomLeft(), f.bottomRight());
        p.drawLine(f.topRight(), f.bottomRight());
    };
    frame(r, set.outerTopLeft, set.outerBottomRight);
    frame(r.adjusted(1, 1, -1, -1), set.innerTopLeft, set.innerBottomRight);
}

void GradientFill(QPainter& p, const QRect& r, bool vertical, const QColor& from, const QColor& to)
{
    for (int i = 0; i < 256; ++i) {
        const auto [first, last] = vertical ? gradientBand(r.top(), r.height(), i) : gradientBand(r.left(), r.width(), i);
        if (last <= first)
            continue;
        const QColor c = gradientStepColor(from, to, i);
        if (vertical)
            p.fillRect(QRect(r.left(), first, r.width(), last - first), c);
        else
            p.fillRect(QRect(first, r.top(), last - first, r.height()), c);
    }
}

void SoftenCorners(QPainter& p, const QRect& r, const QColor& border, const QColor& background)
{
    p.setPen(MixColor(border, background, 50));
    for (const QPoint& pt : softenedCornerPixels(r))
        p.drawPoint(pt);
}

void PaintArrowButton(QPainter& p, const QRect& r, bool enabled, int size, int direction, bool pressed, bool hot,
                      const QColor& window)
{
    const ArrowButtonLook l = arrowButtonLook(enabled, pressed, hot);
    roundedFrame(p, r, 2, l.border, l.face);
    p.setPen(MixColor(l.border, window, 50));
    for (const QPoint& pt : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
        p.drawPoint(pt);
    DrawBevel(p, r.adjusted(1, 1, -1, -1), bevelSet(l.bevel));
    p.setPen(l.arrow);
    const QPoint c = r.center();
    for (int i = 0; i < 3; ++i) {
        const int h = size + 1 + i;
        const int o = 1 - i; // the strokes stack along the pointing direction
        QPoint a, tip, b;
        switch (direction) {
        case 1: a = {c.x() - h, c.y() + h / 2 + o}; tip = {c.x(), c.y() - h / 2 + o}; b = {c.x() + h, c.y() + h / 2 + o}; break;
        case 2: a = {c.x() - h / 2 + o, c.y() - h}; tip = {c.x() + h / 2 + o, c.y()}; b = {c.x() - h / 2 + o, c.y() + h}; break;
        case 3: a = {c.x() + h / 2 + o, c.y() - h}; tip = {c.x() - h / 2 + o, c.y()}; b = {c.x() + h / 2 + o, c.y() + h}; break;
        default: a = {c.x() - h, c.y() - h / 2 + o}; tip = {c.x(), c.y() + h / 2 + o}; b = {c.x() + h, c.y() - h / 2 + o}; break;
        }
        p.drawLine(a, tip);
        p.drawLine(tip, b);
    }
}

void paintEditBorder(QPainter& p, const QWidget& w)
{
    bool framed = qobject_cast<const QComboBox*>(&w) != nullptr;
    if (const auto* edit = qobject_cast<const QLineEdit*>(&w))
        framed = edit->hasFrame();
    else if (const auto* frame = qobject_cast<const QFrame*>(&w))
        framed = frame->frameShape() != QFrame::NoFrame;
    if (!framed)
        return;
    const QRect r = w.rect();
    p.setBrush(Qt::NoBrush);
    p.setPen(xpColor(XPColor::clEditBorder));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(w.palette().color(QPalette::Base));
    p.drawRect(r.adjusted(1, 1, -2, -2));
}

void paintComboBox(QPainter& p, const QWidget& w, const XPState& s)
{
    paintEditBorder(p, w);
    const auto& combo = static_cast<const QComboBox&>(w);
    const int thumb = w.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &w);
    QRect button = w.rect().adjusted(2, 2, -2, -2);
    button.setLeft(button.right() + 1 - thumb);
    const bool inside = button.contains(w.mapFromGlobal(QCursor::pos()));
    PaintArrowButton(p, button, w.isEnabled(), 1, 0, s.down, s.hot && (inside || !combo.isEditable()),
                     w.palette().color(QPalette::Base));
}

void paintButton(QPainter& p, const QWidget& w, const XPState& s)
{
    const auto& b = static_cast<const QAbstractButton&>(w);
    const auto* push = qobject_cast<const QPushButton*>(&w);
    const bool otherButtonFocused = qobject_cast<QAbstractButton*>(QApplication::focusWidget()) != nullptr;
    const bool isDefault = push && push->isDefault() && !otherButtonFocused;
    const QRect r = w.rect();
    const ButtonLook l = buttonLook(s, r.height(), isDefault, w.palette().color(QPalette::ButtonText));
    p.fillRect(r, l.face);
    GradientFill(p, QRect(r.left(), r.top() + l.gradientTop, r.width(), r.height() - l.gradientTop), true,
                 l.gradientFrom, l.gradientTo);
    roundedFrame(p, r, 4, xpColor(XPColor::clBtnBorder), QColor());
    if (l.bevel)
        DrawBevel(p, r.adjusted(1, 1, -2, -2), bevelSet(l.bevelKind));
    SoftenCorners(p, r.adjusted(0, 0, -1, -1), xpColor(XPColor::clBtnBorder), parentColour(w));
    if (l.focusRect) {
        p.setPen(QPen(w.palette().color(QPalette::WindowText), 1, Qt::DotLine));
        p.drawRect(r.adjusted(2, 2, -3, -3));
    }
    drawCaption(p, b, r, l.caption, s.pressed() || s.down);
}

void paintSpeedButton(QPainter& p, const QWidget& w, const XPState& s)
{
    const auto& b = static_cast<const QToolButton&>(w);
    const QColor parent = parentColour(w);
    const QRect r = w.rect();
    const SpeedButtonLook l = speedButtonLook(s, b.autoRaise(), b.isChecked(), parent);
    p.fillRect(r, parent);
    if (l.drawFace)
        roundedFrame(p, r, 4, l.outline, l.face);
    drawCaption(p, b, r, w.isEnabled() ? w.palette().color(QPalette::ButtonText) : xpColor(XPColor::clBtnGrayText),
                l.shifted);
    if (l.bevel)
        DrawBevel(p, r.adjusted(1, 1, -2, -2), bevelSet(l.bevelKind));
    if (l.softenCorners)
        SoftenCorners(p, r.adjusted(0, 0, -1, -1), l.cornerColour, parent);
}

void paintCheckBox(QPainter& p, const QWidget& w, const XPState& s)
{
    const auto& box = static_cast<const QCheckBox&>(w);
    const CheckBoxLook l = checkBoxLook(s, w.palette().color(QPalette::Base), w.palette().color(QPalette::Dark));
    const int x = w.layoutDirection() == Qt::RightToLeft ? w.width() - 13 : 0;
    const QRect r(x, (w.height() - 13) / 2, 13, 13);
    p.fillRect(r.adjusted(-1, -1, 1, 1), w.palette().color(QPalette::Window));
    p.fillRect(r, l.fill);
    p.setPen(l.border);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (l.bevel)
        DrawBevel(p, r.adjusted(1, 1, -2, -2), bevelSet(l.bevelKind));
    if (box.checkState() == Qt::PartiallyChecked) {
        p.fillRect(r.adjusted(3, 3, -3, -3), l.grayedMark);
    } else if (box.checkState() == Qt::Checked) {
        p.setPen(QPen(l.tick, 2));
        const QPoint o = r.topLeft();
        p.drawLine(o + QPoint(3, 6), o + QPoint(5, 8));
        p.drawLine(o + QPoint(5, 8), o + QPoint(9, 4));
        p.drawLine(o + QPoint(5, 9), o + QPoint(10, 4));
    }
}

void paintGroupBox(QPainter& p, const QWidget& w)
{
    const auto& box = static_cast<const QGroupBox&>(w);
    const int top = box.fontMetrics().height() / 2;
    const QRect frame = w.rect().adjusted(0, top, -1, -1);
    const QColor colour = w.palette().color(QPalette::Window);
    p.setBrush(Qt::NoBrush);
    p.setPen(colour);
    p.drawRect(frame);
    p.drawRect(frame.adjusted(1, 1, -1, -1));
    roundedFrame(p, frame.adjusted(0, 0, 1, 1), 6, xpColor(XPColor::clGroupBoxBorder), QColor());
    if (box.title().isEmpty())
        return;
    QString title = box.title();
    title.remove(u'&');
    const QRect text(8, 0, box.fontMetrics().horizontalAdvance(title) + 2, box.fontMetrics().height());
    // The style drew its own title elsewhere; cover it before ours.
    QStyleOptionGroupBox opt;
    opt.initFrom(&box);
    opt.text = box.title();
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    p.fillRect(box.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &box),
               colour);
    p.fillRect(text, colour);
    p.setFont(box.font());
    p.setPen(box.testAttribute(Qt::WA_SetFont) ? w.palette().color(QPalette::WindowText)
                                                : xpColor(XPColor::clGroupBoxTitle));
    p.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, title);
}

void paintProgressFrame(QPainter& p, const QWidget& w)
{
    const QRect r = w.rect().adjusted(0, 0, -1, -1);
    const QColor parent = parentColour(w);
    p.setBrush(Qt::NoBrush);
    p.setPen(parent);
    p.drawRect(r);
    roundedFrame(p, w.rect(), 4, xpColor(XPColor::clProgressBorder), QColor());
    DrawBevel(p, w.rect().adjusted(1, 1, -2, -2), bevelSet(Bevel::Field));
    SoftenCorners(p, r, xpColor(XPColor::clProgressBorder), parent);
}

} // namespace volda::controls::xp
