#include "export/cli/ConsoleMessageDialogs.h"

#include <QStringList>

namespace volda::exportrun {

namespace {

ui::Button firstAnswer(ui::Buttons buttons)
{
    for (ui::Button b : {ui::Button::Yes, ui::Button::Ok, ui::Button::No, ui::Button::Cancel})
        if (buttons.testFlag(b))
            return b;
    return ui::Button::Ok;
}

// A caption as a console shows it: without the accelerator mark.
QString semAtalho(QString caption)
{
    return caption.remove(u'&');
}

} // namespace

QString ConsoleMessageDialogs::terminalText(const QString& text)
{
    // The boxes' line breaks are CR; printed as is, a CR sends the cursor
    // back and the next part overwrites the first on the terminal.
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

bool ConsoleMessageDialogs::takeJustShown(const QString& text)
{
    if (m_justShown.isNull() || m_justShown != text)
        return false;
    m_justShown = QString();
    return true;
}

ui::Button ConsoleMessageDialogs::messageDlg(const QString& text, ui::DialogType type,
                                             ui::Buttons buttons, const ui::DialogOptions& options)
{
    return messageBox(ui::standardCaption(type), text, ui::BoxIcon::None, buttons, options);
}

ui::Button ConsoleMessageDialogs::messageBox(const QString& caption, const QString& text,
                                             ui::BoxIcon, ui::Buttons buttons,
                                             const ui::DialogOptions& options)
{
    const ui::Button resposta = firstAnswer(buttons);
    m_justShown = text;
    m_out << u'[' << caption << QStringLiteral("] ") << terminalText(text);
    const std::vector<ui::Button> oferecidos = ui::offeredButtons(buttons);
    if (oferecidos.size() > 1) {
        // A question: the choices, and the answer the run takes by itself.
        QStringList escolhas;
        for (ui::Button b : oferecidos)
            escolhas << semAtalho(options.captionOf(b));
        m_out << QStringLiteral(" (") << escolhas.join(QStringLiteral(" / ")) << QStringLiteral(") -> ")
              << semAtalho(options.captionOf(resposta));
    }
    m_out << Qt::endl;
    return resposta;
}

} // namespace volda::exportrun
