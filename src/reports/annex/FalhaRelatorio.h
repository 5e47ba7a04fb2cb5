#pragma once

#include <exception>
#include <functional>

#include <QString>

#include "platform/report/ReportResult.h"

namespace volda::db {
class DbError;
}

namespace volda::reports::anexo {

class LinhasAnexo;

// A database fault of a report run: the shell's Portuguese sentence for the
// user, the codes and SQL for the log.
report::Failure falhaBanco(const db::DbError& erro);

// A store that failed: "Não foi possível gravar <oQue>. <sentence>", with
// the technical text of a database fault for the log.
report::Failure falhaGravacao(const QString& oQue, const std::exception& erro);

// Runs the steps of an annex computation that fill `linhas`. A refusal or
// a database fault empties the rows and comes back (the fault as
// falhaBanco); any other fault empties them and is thrown. No half-computed
// table is left for a store or a print.
report::Status calculaLinhas(LinhasAnexo& linhas, const std::function<report::Status()>& passos);

} // namespace volda::reports::anexo
