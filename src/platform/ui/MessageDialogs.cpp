#include "platform/ui/MessageDialogs.h"

namespace volda::ui {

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

} // namespace volda::ui
