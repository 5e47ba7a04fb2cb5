#pragma once

#include <exception>
#include <functional>
#include <stdexcept>

#include <QString>

#include "platform/report/ReportResult.h"

namespace volda::db {
class DbError;
}

namespace volda::reports::anexo {

class LinhasAnexo;

// A refusal of a run without a window that its command line tells on the
// error output, as it does the report's other faults (FUNDEB's missing
// database): the computations pass it up instead of showing it.
class RecusaSemJanela : public std::runtime_error {
public:
    explicit RecusaSemJanela(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString& mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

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
