#pragma once

#include <QDateTime>
#include <QString>

namespace volda::db {
class Connection;
}

namespace volda::shell {

// What the main window's status bar shows of the database.
struct DadosStatusPrincipal {
    QString exercicio;   // CADCLI MEXER, panel 0
    QString entidade;    // CADCLI CLNT1, panel 1
};

// The exercise year and entity name of the CADCLI row joined with its
// TABEMPRESA row; empty texts without such a row. Errors reach the caller.
DadosStatusPrincipal LeDadosStatusPrincipal(db::Connection& conexao);

// The main window's caption for an executable last changed at
// `modificado` and the program version; "VOLDA" when the date is not known.
QString CaptionPrincipal(const QDateTime& modificado, const QString& versao);

// Status-bar panel 3: "Versão : " + version.
QString TextoVersaoPrincipal(const QString& versao);

} // namespace volda::shell
