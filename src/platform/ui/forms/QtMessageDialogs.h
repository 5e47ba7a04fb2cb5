#pragma once

#include "platform/ui/MessageDialogs.h"

class QMessageBox;
class QWidget;

namespace volda::ui {

// MessageDialogs shown as QMessageBox over the active window.
class QtMessageDialogs : public MessageDialogs {
public:
    explicit QtMessageDialogs(QWidget* parent = nullptr) : m_parent(parent) {}

    Button messageDlg(const QString& text, DialogType type, Buttons buttons,
                      const DialogOptions& options = {}) override;
    Button messageBox(const QString& caption, const QString& text, BoxIcon icon, Buttons buttons,
                      const DialogOptions& options = {}) override;

    // `text` as the box shows it: the system's bare CR breaks are Qt's LF,
    // and a long value with no blank (a typed code, a path) may break after
    // a folder separator, as the box breaks a path, or, where no separator
    // comes for 48 characters, there: a file name of a path stays whole.
    static QString textoExibido(const QString& text);

    // Gives the box's buttons their captions and the default button.
    static void preparaBotoes(QMessageBox& box, Buttons buttons, const DialogOptions& options);

private:
    QWidget* m_parent;
};

} // namespace volda::ui
