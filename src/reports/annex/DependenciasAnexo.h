#pragma once

#include <functional>

#include <QString>

#include "platform/report/ReportResult.h"

namespace volda::db {
class Connection;
}
namespace volda::ui {
class MessageDialogs;
}
namespace volda::shell {
class Tdm;
struct ContextoRelatorio;
}

namespace volda::reports::anexo {

// What an annex computation (current net revenue, personnel expenditure) is
// made with. The connections stay the caller's; `conexaoAnt` answers the
// previous exercise's database, or null when it cannot be reached (asked
// only when the window needs it).
struct DependenciasAnexo {
    db::Connection& conexao;
    std::function<db::Connection*()> conexaoAnt;
    ui::MessageDialogs& dialogs;
    // Shows a database error to the user (the shell's translator).
    std::function<void(const QString&)> trataErroBanco;
    // Entity code, for the signature set of the annex report.
    int empresa = 0;
    // Run without a window (`volda --relatorio`): a refusal names the
    // command-line options, not the screens.
    bool semJanela = false;
    // Where the technical text of a database fault goes (codes, SQL); the
    // user is shown the Portuguese sentence. Empty: shown with the sentence.
    report::DetailsLog registroDetalhes = {};
    // Where the database of an exercise is looked for, to name it when it
    // is missing; empty when unknown.
    std::function<QString(int ano)> localExercicio = {};
};

// The annex services over the shared data module: current and previous
// exercise connections, the error translator, the entity code and the log
// of the technical text of database faults.
DependenciasAnexo dependenciasDoTdm(shell::Tdm& dm, ui::MessageDialogs& dialogs, report::DetailsLog registroDetalhes);
// The same for a headless entry: its refusals name options, not screens.
DependenciasAnexo dependenciasSemJanela(shell::ContextoRelatorio& ctx, report::DetailsLog registroDetalhes);

// The months before January of the 12-month annexes (`rcl`, `rcl-anexo`,
// `pessoal`, `pessoal-modulo`): true when last year's database has a
// receipt, a commitment or a liquidation in the window ending in --mes (or
// is missing, which the annex itself refuses naming it), so that an
// exercise with no posting yet still prints them, the same for every annex.
bool janelaTemValores(shell::ContextoRelatorio& ctx);

} // namespace volda::reports::anexo
