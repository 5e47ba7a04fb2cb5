#pragma once

#include <QTextStream>

#include "platform/ui/MessageDialogs.h"

namespace volda::exportrun {

// Messages of a run without a window: printed with their caption; a
// question is printed with its choices and gets its first offered answer
// of Yes, Ok.
class ConsoleMessageDialogs : public ui::MessageDialogs {
public:
    explicit ConsoleMessageDialogs(QTextStream& out) : m_out(out) {}
    ui::Button messageDlg(const QString& text, ui::DialogType type, ui::Buttons buttons,
                          const ui::DialogOptions& options = {}) override;
    ui::Button messageBox(const QString& caption, const QString& text, ui::BoxIcon icon, ui::Buttons buttons,
                          const ui::DialogOptions& options = {}) override;

    // A box text for the terminal: every CR (CR LF) becomes a line end.
    static QString terminalText(const QString& text);

    // True once when `text` is the box just printed: a run view on the same
    // terminal prints it again only when it is another line.
    bool takeJustShown(const QString& text);

private:
    QTextStream& m_out;
    QString m_justShown;
};

} // namespace volda::exportrun
