#pragma once

#include "platform/ui/MessageDialogs.h"

class QWidget;

namespace volda::ui {

// MessageDialogs shown as QMessageBox over the active window.
class QtMessageDialogs : public MessageDialogs {
public:
    explicit QtMessageDialogs(QWidget* parent = nullptr) : m_parent(parent) {}

    Button messageDlg(const QString& text, DialogType type, Buttons buttons) override;
    Button messageBox(const QString& caption, const QString& text, BoxIcon icon,
                      Buttons buttons) override;

private:
    QWidget* m_parent;
};

} // namespace volda::ui
