/*
 * Builds the help wording apart from the call that shows it, so the text can be had without a
 * dialog.
 */
#include "siapc/run/AjudaImportaArqAuxiliar.h"

#include "shell/funcoes/FuncoesDialogo.h"

namespace volda::siapc {

QString TextoAjudaImportaArqAuxiliar()
{
    // Adjacent literals join with nothing between them, so a sentence split across two needs its
    // own space at the break.
    return QStringLiteral("Forma Antiga \"A\"\r\r"
                          "(Buscar os arquivos anteriores e auxiliares do caminho dos arquivos auxiliares "
                          "gravados.)\r\r"
                          "Forma Nova \"N\"\r\r"
                          "(Gerar arquivos de acordo com a importação no banco de dados)");
}

void AjudaImportaArqAuxiliar(ui::MessageDialogs& dialogos)
{
    shell::Mensagem(dialogos, TextoAjudaImportaArqAuxiliar(), ui::DialogType::Information);
}

} // namespace volda::siapc
