#pragma once

#include <optional>

#include <QString>

namespace volda::ui {
class MessageDialogs;
}

// One wording for each refusal the dialogs share, so that the same fault
// reads the same on every screen.
namespace volda::shell {

// "Informe a Entidade Contábil!": `oQue` with its article.
QString RecusaCampoVazio(const QString& oQue);
// "Entidade Contábil 12 não encontrada!": letters or a number that names
// no entity alike.
QString RecusaEntidadeNaoEncontrada(const QString& codigo);
// "Grupo de Entidade 3 não encontrado!"
QString RecusaGrupoNaoEncontrado(const QString& codigo);
// "O período começa depois de terminar: 31/03/2024 a 01/03/2024."
QString RecusaPeriodoInvertido(const QString& inicio, const QString& fim);
// 'Data inválida em "De:": "13/12/0220". Use dd/mm/aaaa.'
QString RecusaDataInvalida(const QString& rotulo, const QString& data);
// "Diretório /dados/pad não encontrado ou inacessível!"
QString RecusaPastaInacessivel(const QString& pasta);
// 'A Unidade Orçamentária "abcd" não está na lista de Unidades
// Orçamentárias. Informe um dos códigos da lista.'
QString RecusaForaDaLista(const QString& oQue, const QString& valor, const QString& lista);

// 'Código do Orgão "ab": informe somente dígitos.'
QString RecusaSoDigitos(const QString& oQue, const QString& valor);

// The box of every refusal above: captioned "Atenção", warning icon, OK.
void MostraRecusa(ui::MessageDialogs& dialogos, const QString& texto);

// An entity or group code as typed: one to nine digits, spaces around
// ignored; nullopt for anything else (letters, signs, blanks).
std::optional<int> CodigoDigitado(const QString& texto);

} // namespace volda::shell
