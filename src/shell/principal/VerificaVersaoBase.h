#pragma once

#include <QString>

namespace volda::db {
class Connection;
}
namespace volda::ui {
class MessageDialogs;
}

namespace volda::shell {

// Lowest schema level (VERSAO.NROSCRIPT) this version works with.
inline constexpr int kScriptMinimo = 19249;

// The schema gate of the start-up: true when the database's NROSCRIPT is at
// least kScriptMinimo. Below it (a missing VERSAO row reads as 0), and with
// `mostraMensagem`, the "Atenção" box tells the user which script is needed;
// the result is false; a database without the VERSAO table reads as 0 too.
// Other database errors reach the caller. Entry points call it through
// PassaVerificacoesInicio.
bool VerificaVersaoBase(db::Connection& conexao, ui::MessageDialogs& dialogs, bool mostraMensagem);

// The text of that box for a database at `scriptAtual`.
QString MensagemVersaoBase(int scriptAtual);

} // namespace volda::shell
