/*
 * Holds the rules a dialog needs before any widget exists: captions, the order of buttons and
 * which one is the default. An empty button set counts as Ok both in the offered list and in the
 * default, so the two agree.
 */
#include "platform/ui/MessageDialogs.h"

namespace volda::ui {

namespace {

// Display order, which differs from the order of the enum's values; a button missing here would
// never be listed.
constexpr Button kOrdem[] = {Button::Yes, Button::No, Button::Ok, Button::Cancel,
                             Button::Abort, Button::Retry, Button::Ignore};

} // namespace

QString standardCaption(DialogType type)
{
    switch (type) {
    case DialogType::Warning: return QStringLiteral("Aviso");
    case DialogType::Error: return QStringLiteral("Erro");
    case DialogType::Information: return QStringLiteral("Informação");
    case DialogType::Confirmation: return QStringLiteral("Confirmação");
    }
    return {};
}

QString standardButtonCaption(Button b)
{
    switch (b) {
    case Button::Ok: return QStringLiteral("OK");
    case Button::Cancel: return QStringLiteral("Cancelar");
    case Button::Yes: return QStringLiteral("&Sim");
    case Button::No: return QStringLiteral("&Não");
    case Button::Abort: return QStringLiteral("&Abortar");
    case Button::Retry: return QStringLiteral("&Repetir");
    case Button::Ignore: return QStringLiteral("&Ignorar");
    case Button::None: break;
    }
    return {};
}

std::vector<Button> offeredButtons(Buttons buttons)
{
    std::vector<Button> r;
    for (Button b : kOrdem)
        if (buttons.testFlag(b))
            r.push_back(b);
    if (r.empty())
        r.push_back(Button::Ok);
    return r;
}

QString DialogOptions::captionOf(Button b) const
{
    // The first non-empty caption for the button wins; an empty one falls through to the standard
    // caption.
    for (const ButtonCaption& c : captions)
        if (c.button == b && !c.caption.isEmpty())
            return c.caption;
    return standardButtonCaption(b);
}

Button DialogOptions::defaultAmong(Buttons offered) const
{
    if (offered == Buttons())
        offered = Button::Ok;
    // A default that is not offered is ignored: defaultNo() on a dialog with only Ok gives Ok.
    if (defaultButton != Button::None && offered.testFlag(defaultButton))
        return defaultButton;
    for (Button b : {Button::Ok, Button::Yes, Button::Retry})
        if (offered.testFlag(b))
            return b;
    // Reached when none of the three is offered: No with Cancel gives No, which comes first in
    // kOrdem.
    return offeredButtons(offered).front();
}

DialogOptions defaultNo()
{
    DialogOptions o;
    o.defaultButton = Button::No;
    return o;
}

} // namespace volda::ui
