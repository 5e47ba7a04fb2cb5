#include "platform/ui/forms/QtMessageDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>

namespace volda::ui {
namespace {

QMessageBox::StandardButtons toQt(Buttons b)
{
    QMessageBox::StandardButtons r;
    if (b & Button::Ok) r |= QMessageBox::Ok;
    if (b & Button::Cancel) r |= QMessageBox::Cancel;
    if (b & Button::Yes) r |= QMessageBox::Yes;
    if (b & Button::No) r |= QMessageBox::No;
    if (b & Button::Abort) r |= QMessageBox::Abort;
    if (b & Button::Retry) r |= QMessageBox::Retry;
    if (b & Button::Ignore) r |= QMessageBox::Ignore;
    return r ? r : QMessageBox::Ok;
}

Button fromQt(int r)
{
    switch (r) {
    case QMessageBox::Ok: return Button::Ok;
    case QMessageBox::Cancel: return Button::Cancel;
    case QMessageBox::Yes: return Button::Yes;
    case QMessageBox::No: return Button::No;
    case QMessageBox::Abort: return Button::Abort;
    case QMessageBox::Retry: return Button::Retry;
    case QMessageBox::Ignore: return Button::Ignore;
    default: return Button::None;
    }
}

QMessageBox::Icon iconOf(BoxIcon i)
{
    switch (i) {
    case BoxIcon::Information: return QMessageBox::Information;
    case BoxIcon::Warning: return QMessageBox::Warning;
    case BoxIcon::Error: return QMessageBox::Critical;
    case BoxIcon::Question: return QMessageBox::Question;
    case BoxIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

BoxIcon iconOf(DialogType t)
{
    switch (t) {
    case DialogType::Warning: return BoxIcon::Warning;
    case DialogType::Error: return BoxIcon::Error;
    case DialogType::Information: return BoxIcon::Information;
    case DialogType::Confirmation: return BoxIcon::Question;
    }
    return BoxIcon::None;
}

// A short text makes a narrow box, and the window manager then cuts its
// caption ("V...A"): the box is made as wide as the caption needs, with room
// for the title bar's icon and buttons.
void cabeOTitulo(QMessageBox& box, const QString& caption)
{
    auto* grade = qobject_cast<QGridLayout*>(box.layout());
    if (!grade)
        return;
    QFont titulo = box.font();
    titulo.setBold(true);
    const int largura = QFontMetrics(titulo).horizontalAdvance(caption) + 160;
    grade->addItem(new QSpacerItem(largura, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grade->rowCount(), 0, 1,
                   grade->columnCount());
}

} // namespace

Button QtMessageDialogs::messageDlg(const QString& text, DialogType type, Buttons buttons,
                                    const DialogOptions& options)
{
    return messageBox(standardCaption(type), text, iconOf(type), buttons, options);
}

Button QtMessageDialogs::messageBox(const QString& caption, const QString& text, BoxIcon icon,
                                    Buttons buttons, const DialogOptions& options)
{
    QWidget* parent = m_parent ? m_parent : QApplication::activeWindow();
    QMessageBox box(iconOf(icon), caption, textoExibido(text), toQt(buttons), parent);
    preparaBotoes(box, buttons, options);
    cabeOTitulo(box, caption);
    return fromQt(box.exec());
}

QString QtMessageDialogs::textoExibido(const QString& text)
{
    constexpr int kQuebraLonga = 48;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    QString r;
    r.reserve(t.size());
    int semQuebra = 0;
    for (const QChar c : t) {
        if (semQuebra >= kQuebraLonga && !c.isSpace()) {
            r += QChar(0x200B); // zero-width space: a line may break here
            semQuebra = 0;
        }
        r += c;
        // A line may break at a blank and after a folder separator, where
        // the box already breaks a path.
        semQuebra = c.isSpace() || c == u'/' || c == u'\\' ? 0 : semQuebra + 1;
    }
    return r;
}

void QtMessageDialogs::preparaBotoes(QMessageBox& box, Buttons buttons, const DialogOptions& options)
{
    // The captions are set here rather than left to the toolkit's
    // translation, so that a box speaks Portuguese on any installation.
    for (Button b : offeredButtons(buttons))
        if (QAbstractButton* qb = box.button(QMessageBox::StandardButton(toQt(b).toInt())))
            qb->setText(options.captionOf(b));
    box.setDefaultButton(QMessageBox::StandardButton(toQt(options.defaultAmong(buttons)).toInt()));
}

} // namespace volda::ui
