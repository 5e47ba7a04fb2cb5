#pragma once

#include <vector>

#include <QFlags>
#include <QString>

// The one way core code reaches the user. Production installs the Qt
// implementation (platform/ui/forms); tests install RecordingMessageDialogs,
// which answers from a script instead of blocking.
namespace volda::ui {

// Standard dialog kinds; each has its standard caption and icon.
enum class DialogType { Warning, Error, Information, Confirmation };

enum class Button {
    None = 0,
    Ok = 0x1,
    Cancel = 0x2,
    Yes = 0x4,
    No = 0x8,
    Abort = 0x10,
    Retry = 0x20,
    Ignore = 0x40,
};
Q_DECLARE_FLAGS(Buttons, Button)
Q_DECLARE_OPERATORS_FOR_FLAGS(Buttons)

// Icon of a message box with an explicit caption.
enum class BoxIcon { None, Information, Warning, Error, Question };

// A screen's own caption for an offered button ("&Criar Arquivo" on No);
// the answer stays the button.
struct ButtonCaption {
    Button button = Button::None;
    QString caption;
};

// How a dialog presents its buttons. The defaults give the standard
// Portuguese captions and the standard default button.
struct DialogOptions {
    // The button Enter presses; None: the first offered of Ok, Yes, Retry.
    Button defaultButton = Button::None;
    std::vector<ButtonCaption> captions;

    // The caption shown on `b`: the screen's own, else the standard one.
    QString captionOf(Button b) const;
    // The default button among `offered`.
    Button defaultAmong(Buttons offered) const;
};

// Options of a question whose safe answer is "Não" (deleting, replacing).
DialogOptions defaultNo();

class MessageDialogs {
public:
    virtual ~MessageDialogs() = default;

    // Standard modal dialog of `type` (its standard caption: "Aviso",
    // "Erro", "Informação", "Confirmação"); returns the button pressed.
    virtual Button messageDlg(const QString& text, DialogType type, Buttons buttons,
                              const DialogOptions& options = {}) = 0;

    // Modal message box with the given caption; returns the button pressed.
    virtual Button messageBox(const QString& caption, const QString& text, BoxIcon icon, Buttons buttons,
                              const DialogOptions& options = {}) = 0;
};

// Standard caption of a dialog type.
QString standardCaption(DialogType type);

// Standard Portuguese caption of a button ("&Sim", "&Não", "OK", "Cancelar").
QString standardButtonCaption(Button b);

// The offered buttons in the order a dialog shows them.
std::vector<Button> offeredButtons(Buttons buttons);

} // namespace volda::ui
