#pragma once

#include <functional>

#include <QString>

#include "platform/ui/MessageDialogs.h"

// The two dialog wrappers through which most messages of the system go.
namespace volda::shell {

// The standard modal dialog of `tipo` (its standard caption and icon).
void Mensagem(ui::MessageDialogs& dialogos, const QString& texto, ui::DialogType tipo,
              ui::Buttons botoes = ui::Button::Ok);
// The same dialog; returns the button pressed.
ui::Button Pergunta(ui::MessageDialogs& dialogos, const QString& texto,
                    ui::DialogType tipo = ui::DialogType::Confirmation,
                    ui::Buttons botoes = ui::Button::Yes | ui::Button::No);
// Before leaving changes not saved: "As alterações não foram gravadas.
// Deseja gravá-las?". Yes saves (`grava`, true when it saved everything),
// No leaves them unsaved, Cancel stays. True when the caller may go on.
bool DeixaAlteracoes(ui::MessageDialogs& dialogos, const std::function<bool()>& grava);

} // namespace volda::shell
