#pragma once

#include <QString>

namespace volda::db {
class Connection;
class DbError;
}

namespace volda::shell {

// Why a database could not be opened, as far as the user can act on it.
enum class CausaFalhaConexao {
    ArquivoAusente,       // no such file (or folder)
    NaoEBanco,            // the file is not a Firebird database, or is cut
    EmUso,                // another engine or process holds it
    SemPermissao,         // the file is there but this user may not read or write it
    SenhaRecusada,        // user or password refused
    ServidorAusente,      // nothing listens at that address (connection refused)
    NomeNaoEncontrado,    // the server's name is not known to the network
    ServidorNaoResponde,  // the server did not answer in time, or the line broke
    OutroSistema,         // it opens, but is not this system's database (an empty one)
    Outra,
};

// `caminho` is the database as given to the connection; a local path that
// does not exist is ArquivoAusente whatever the engine said.
CausaFalhaConexao ClassificaFalhaConexao(const db::DbError& erro, const QString& caminho);

// True when the engine says the database file is not there (an open
// error), not that it refused the user, is held by another process or did
// not answer: only then is a database of another exercise "absent".
bool BancoAusente(const db::DbError& erro);

// The box text of a database the program cannot start without: each cause
// says what it is and names the file ("Base de Dados do sistema não
// encontrada: <file> !!! O Sistema será finalizado.").
QString MensagemFalhaConexao(CausaFalhaConexao causa, const QString& caminho);
// The same causes for last year's database, which the program can work
// without: the missing file says that December's text files will be used;
// every other cause says why that file cannot be read now.
QString MensagemFalhaBancoAnterior(CausaFalhaConexao causa, const QString& caminho);

// Whether `conexao`, open on the database of another exercise at `caminho`,
// is this system's: empty when it holds the entity table CADCLI that every
// reader of it starts from, otherwise the OutroSistema sentence of
// MensagemFalhaBancoAnterior, naming the file: every reader tells a
// database that opens but is not the system's (an empty one) alike, not as
// an outdated structure. A failing query is thrown.
QString MensagemBancoDeOutroSistema(db::Connection& conexao, const QString& caminho);

} // namespace volda::shell
