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

} // namespace volda::shell
