#include "support/RecordingMessageDialogs.h"

#include <QStringList>

namespace volda::test {

ui::Button RecordingMessageDialogs::answer(ui::Buttons offered)
{
    if (!m_answers.empty()) {
        const ui::Button b = m_answers.front();
        m_answers.pop_front();
        return b;
    }
    for (ui::Button b : {ui::Button::Yes, ui::Button::Ok, ui::Button::No, ui::Button::Cancel})
        if (offered & b)
            return b;
    return ui::Button::Ok;
}

ui::Button RecordingMessageDialogs::messageDlg(const QString& text, ui::DialogType type,
                                               ui::Buttons buttons, const ui::DialogOptions& options)
{
    m_shown.push_back({ui::standardCaption(type), text, ui::BoxIcon::None, true, type, buttons, options});
    return answer(buttons);
}

ui::Button RecordingMessageDialogs::messageBox(const QString& caption, const QString& text,
                                               ui::BoxIcon icon, ui::Buttons buttons,
                                               const ui::DialogOptions& options)
{
    m_shown.push_back({caption, text, icon, false, ui::DialogType::Information, buttons, options});
    return answer(buttons);
}

QStringList RecordingMessageDialogs::texts() const
{
    QStringList out;
    for (const auto& s : m_shown)
        out << s.text;
    return out;
}

} // namespace volda::test
