#include "controls/forms/EditButton.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QToolButton>

namespace volda::controls {
namespace {

// A picture may hold up to four images side by side; the second is the
// disabled look.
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

EditButton::EditButton(QLineEdit& edit, QPixmap standardGlyph, std::function<void()> dropDown)
    : m_edit(edit)
    , m_button(new QToolButton(&edit))
    , m_standardGlyph(std::move(standardGlyph))
    , m_dropDown(std::move(dropDown))
{
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setAutoRaise(false);
    QObject::connect(m_button, &QToolButton::clicked, this, [this] { click(); });
    setGlyph(QPixmap());
    place();
    edit.installEventFilter(this);
}

bool EditButton::enabled() const
{
    return m_button->isEnabled();
}

void EditButton::setEnabled(bool value)
{
    m_button->setEnabled(value);
}

void EditButton::setGlyph(const QPixmap& glyph)
{
    m_glyph = glyph.isNull() ? m_standardGlyph : glyph;
    m_button->setIcon(glyphIcon(m_glyph));
}

void EditButton::setHint(const QString& value)
{
    if (value == m_hint)
        return;
    m_hint = value;
    m_button->setToolTip(value);
}

void EditButton::setShown(bool value)
{
    m_shown = value;
    place();
    m_edit.update();
}

void EditButton::place()
{
    if (!m_shown) {
        m_button->setGeometry(0, 0, 0, 0);
        m_button->hide();
        m_edit.setTextMargins(0, 0, 0, 0);
        return;
    }
    const int side = std::max(0, m_edit.height() - 2);
    m_button->setGeometry(m_edit.width() - side - 1, 1, side, side);
    m_button->setIconSize(QSize(std::max(0, side - 4), std::max(0, side - 4)));
    m_button->show();
    m_edit.setTextMargins(0, 0, side + 2, 0);
}

QPixmap EditButton::drawGlyph(const std::function<void(QPainter& p, int left, bool enabled)>& draw)
{
    QPixmap pix(26, 13);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    draw(p, 0, true);
    draw(p, 13, false);
    return pix;
}

QSize EditButton::desktopSize() const
{
    const QScreen* scr = m_edit.screen();
    return scr ? scr->geometry().size() : QSize(1 << 20, 1 << 20);
}

bool EditButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_edit && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void EditButton::click()
{
    if (m_onClick)
        m_onClick();
    else
        m_dropDown();
}

bool EditButton::passDialogKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->ignore();
        return true;
    default:
        return false;
    }
}

bool EditButton::clickOnKey(const QString& typed)
{
    if (typed != u"c" && typed != u"C")
        return false;
    if (m_button->isEnabled())
        click();
    return true;
}

} // namespace volda::controls
