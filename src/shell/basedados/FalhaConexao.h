#pragma once

#include <QString>

namespace volda::db {
class DbError;
}

namespace volda::shell {

// Why a database could not be opened, as far as the user can act on it.
enum class CausaFalhaConexao {
    ArquivoAusente,       // no such file (or folder)
    NaoEBanco,            // the file is not a Firebird database, or is cut
    EmUso,                // another engine or process holds it
    SenhaRecusada,        // user or password refused
    ServidorAusente,      // nothing listens at that address (connection refused)
    NomeNaoEncontrado,    // the server's name is not known to the network
    ServidorNaoResponde,  // the server did not answer in time, or the line broke
    Outra,
};

// `caminho` is the database as given to the connection; a local path that
// does not exist is ArquivoAusente whatever the engine said.
CausaFalhaConexao ClassificaFalhaConexao(const db::DbError& erro, const QString& caminho);

// True when the engine says the database file is not there (an open
// error), not that it refused the user, is held by another process or did
// not answer: only then is a database of another exercise "absent".
bool BancoAusente(const db::DbError& erro);

// The box text of a database the program cannot start without. The missing
// file keeps the suite's own text ("Base de Dados do sistema não encontrada
// !!! O Sistema será finalizado."); each other cause says what it is.
QString MensagemFalhaConexao(CausaFalhaConexao causa, const QString& caminho);

} // namespace volda::shell
