#pragma once

#include <memory>

#include <QString>

#include "platform/report/ReportResult.h"

#include "shell/forms/TFrmPrincipalRS.h"

namespace volda::shell {
class Tdm;
struct ConfigContext;
struct ServicosPrincipal;
} // namespace volda::shell
namespace volda::siapc {
class PreviousYearServices;
}

namespace volda::app {

// The services of the program, composed once per data module by
// ComporServicos: the window and every headless entry take them from here,
// so both run the same modules with the same dependencies. Composing also
// installs the program's handling of SIGTERM, SIGINT and SIGHUP (stop as on
// a cancel, close the database, exit with the cancelled code).
struct Servicos {
    // Previous-year data: imports, counts and the previous-period writers,
    // with last exercise's database for the movement file.
    std::shared_ptr<siapc::PreviousYearServices> anoAnterior;
    // The log of the technical text of database faults in reports (codes,
    // SQL), "VOLDA_DETALHES_ERROS.log" in the error log folder of the runs;
    // the user is shown the Portuguese sentence and where the text went.
    report::DetailsLog detalhesErros;
};

Servicos ComporServicos(shell::Tdm& dm, const shell::ConfigContext& config);

// The folder of the runs' error logs: the program's folder, or the per-user
// data folder when the program's folder cannot be written.
QString PastaLogErros(const shell::ConfigContext& config);

// The main window's commands over the composed services.
shell::ComandosPrincipal ComporComandos(const shell::ServicosPrincipal& s, const Servicos& servicos);

} // namespace volda::app
