#pragma once

#include <exception>

#include <QString>

#include "platform/report/ReportResult.h"

namespace volda::db {
class DbError;
}

namespace volda::reports::anexo {

// A database fault of a report run: the shell's Portuguese sentence for the
// user, the codes and SQL for the log.
report::Failure falhaBanco(const db::DbError& erro);

// A store that failed: "Não foi possível gravar <oQue>. <sentence>", with
// the technical text of a database fault for the log.
report::Failure falhaGravacao(const QString& oQue, const std::exception& erro);

} // namespace volda::reports::anexo
