#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>

namespace volda::db {
class Connection;
}
namespace volda::shell {
class Tdm;
}

namespace volda::anexos {

// What the report modules need of the shared data module, handed in
// explicitly: the current exercise's connection (never closed by them),
// a way to open an earlier exercise's database, and the entity row and
// logo for the headers.
struct AmbienteRelatorio {
    db::Connection* conexao = nullptr;
    // Opens the database of exercise `ano`; null when its file is not there
    // (a file that is there and does not open, or opens but is not this
    // system's database, is thrown as ErroRelatorio, naming it and the
    // cause). The caller owns (and closes) what it gets.
    std::function<std::unique_ptr<db::Connection>(int ano)> abreExercicio;
    // Where the database of exercise `ano` is looked for (empty: no folder
    // of other exercises is configured), for the message that it is missing.
    std::function<QString(int ano)> localExercicio;
    QString clnt1;
    QString endere;
    QString cgc;
    QString mexer;
    QString habitantes;
    QByteArray logo;
    bool mostraLogo = false;
};

// From `dm`: its `Conexao`, the CADCLI row and the logo; earlier exercises
// open in the previous-year folder (path code "BA") with the standard
// connection parameters, the same database for the probe and the query.
AmbienteRelatorio AmbienteDoTdm(shell::Tdm& dm);

} // namespace volda::anexos
