#pragma once

#include <deque>
#include <vector>

#include "platform/ui/MessageDialogs.h"

namespace volda::test {

// Records every dialog instead of showing it. Answers come from a queue
// (answerNext); when the queue is empty the first offered button of
// Yes/Ok/... order is returned.
class RecordingMessageDialogs : public ui::MessageDialogs {
public:
    struct Shown {
        QString caption;
        QString text;
        ui::BoxIcon icon = ui::BoxIcon::None;
        bool standard = false;           // messageDlg rather than messageBox
        ui::DialogType type = ui::DialogType::Information;
        ui::Buttons buttons;
        ui::DialogOptions options;

        // The default button and the caption shown on a button.
        ui::Button defaultButton() const { return options.defaultAmong(buttons); }
        QString buttonCaption(ui::Button b) const { return options.captionOf(b); }
    };

    ui::Button messageDlg(const QString& text, ui::DialogType type, ui::Buttons buttons,
                          const ui::DialogOptions& options = {}) override;
    ui::Button messageBox(const QString& caption, const QString& text, ui::BoxIcon icon, ui::Buttons buttons,
                          const ui::DialogOptions& options = {}) override;

    void answerNext(ui::Button b) { m_answers.push_back(b); }
    const std::vector<Shown>& shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); m_answers.clear(); }

private:
    ui::Button answer(ui::Buttons offered);
    std::vector<Shown> m_shown;
    std::deque<ui::Button> m_answers;
};

} // namespace volda::test
