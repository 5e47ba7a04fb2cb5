#include "siapc/cli/ConsoleMessageDialogs.h"

namespace volda::siapc {

namespace {

ui::Button firstAnswer(ui::Buttons buttons)
{
    for (ui::Button b : {ui::Button::Yes, ui::Button::Ok, ui::Button::No, ui::Button::Cancel})
        if (buttons.testFlag(b))
            return b;
    return ui::Button::Ok;
}

} // namespace

ui::Button ConsoleMessageDialogs::messageDlg(const QString& text, ui::DialogType type,
                                             ui::Buttons buttons)
{
    return messageBox(ui::standardCaption(type), text, ui::BoxIcon::None, buttons);
}

ui::Button ConsoleMessageDialogs::messageBox(const QString& caption, const QString& text,
                                             ui::BoxIcon, ui::Buttons buttons)
{
    m_out << u'[' << caption << QStringLiteral("] ") << text << Qt::endl;
    return firstAnswer(buttons);
}

} // namespace volda::siapc
