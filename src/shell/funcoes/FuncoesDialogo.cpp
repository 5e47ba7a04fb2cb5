/*
 * Forwards questions and messages to the dialog service passed in, and turns the save question
 * into a go-on or stay answer.
 */
#include "shell/funcoes/FuncoesDialogo.h"

namespace volda::shell {

void Mensagem(ui::MessageDialogs& dialogos, const QString& texto, ui::DialogType tipo,
              ui::Buttons botoes)
{
    dialogos.messageDlg(texto, tipo, botoes);
}

ui::Button Pergunta(ui::MessageDialogs& dialogos, const QString& texto, ui::DialogType tipo,
                    ui::Buttons botoes)
{
    return dialogos.messageDlg(texto, tipo, botoes);
}

bool DeixaAlteracoes(ui::MessageDialogs& dialogos, const std::function<bool()>& grava)
{
    const ui::Button resposta =
        Pergunta(dialogos, QStringLiteral("As alterações não foram gravadas. Deseja gravá-las?"),
                 ui::DialogType::Confirmation, ui::Button::Yes | ui::Button::No | ui::Button::Cancel);
    // The result of the save is the answer: when it returns false, the caller must stay.
    if (resposta == ui::Button::Yes)
        return grava();
    // Any answer other than Yes or No counts as staying.
    return resposta == ui::Button::No;
}

} // namespace volda::shell
