#pragma once

#include <QString>

#include "platform/report/ReportResult.h"
#include "reports/annex/DependenciasAnexo.h"

namespace volda::report {
class ReportViewer;
}
namespace volda::shell {
struct ContextoRelatorio;
}

namespace volda::reports::rcl {

// The statement run of the screen and of `volda --relatorio rcl`: computes
// the 12 months ending with `mes` without saving, stores them (a failure is
// shown, the statement still prints), and prints "MODELO 1" on `viewer`.
// False when the month was refused or the computation failed: nothing is
// printed then.
bool ExecutaDemonstrativoRcl(const anexo::DependenciasAnexo& dependencias, const QString& mes,
                             report::ReportViewer& viewer);

using anexo::dependenciasDoTdm;
using anexo::dependenciasSemJanela;

// Headless entries (registered in app/main.cpp): the statement, and the
// module's own landscape annex report (computed and stored first).
bool relatorioRclHeadless(shell::ContextoRelatorio& ctx, const report::DetailsLog& registroDetalhes);
bool relatorioRclAnexoHeadless(shell::ContextoRelatorio& ctx, const report::DetailsLog& registroDetalhes);

} // namespace volda::reports::rcl
