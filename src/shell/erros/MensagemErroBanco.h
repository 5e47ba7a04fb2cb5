#pragma once

#include <exception>

#include <QString>

namespace volda::db {
class DbError;
}

namespace volda::shell {

// A database error as the user sees it: one Portuguese sentence saying what
// happened and what to do, and the technical text (Firebird codes, SQLCODE,
// the engine's message and the SQL) for the log or a "details" part.
struct ErroBancoTraduzido {
    QString mensagem;
    QString detalhes;
};

ErroBancoTraduzido TraduzErroBanco(const db::DbError& erro);

// "Não foi possível gravar <oQue>. <sentence>": the Portuguese sentence of a
// database error (its technical text left out), or the text of any other
// failure.
QString MensagemFalhaGravacao(const QString& oQue, const std::exception& erro);

// The technical text of an error: codes, SQLCODE/SQLSTATE, message, SQL.
QString DetalhesTecnicos(const db::DbError& erro);

// Appends `detalhes` with the date and time to "VOLDA_DETALHES_ERROS.log" in
// `pasta`; returns the file's path, or an empty text when it could not be
// written (the caller then shows the details instead).
QString RegistraDetalhesTecnicos(const QString& pasta, const QString& detalhes);

} // namespace volda::shell
