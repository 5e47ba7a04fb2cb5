#pragma once

namespace volda::ui {
class MessageDialogs;
}

namespace volda::shell {

class Tdm;

// The start-up checks every entry point passes before it does anything: the
// window, `volda --siapc` and every other headless entry. Creating `Tdm`
// has already tested and opened the exercise's database; this adds the
// schema gate (VERSAO.NROSCRIPT at least kScriptMinimo; a database without
// the VERSAO table counts as script 0). False: the user was told in the
// "Atenção" box, the connection is closed, and the entry must end without
// reading or writing anything else. Database errors reach the caller.
bool PassaVerificacoesInicio(Tdm& dm, ui::MessageDialogs& dialogs);

} // namespace volda::shell
