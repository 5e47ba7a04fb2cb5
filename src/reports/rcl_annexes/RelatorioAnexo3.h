#pragma once

#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/report/Report.h"
#include "platform/report/TableRowSource.h"
#include "reports/annex/ComumAnexos.h"
#include "reports/annex/LinhasAnexo.h"
#include "reports/annex/MesesAnexo.h"

namespace volda::db {
class Connection;
}
namespace volda::report {
class ReportViewer;
}

namespace volda::reports::rcl {

using anexo::LinhaAnexo;

class TDM_RREO_ANEXO3;

using anexo::CabecalhoEntidade;
using anexo::lerCabecalhoEntidade;
using anexo::itensMeses;
using anexo::legendaMes;
using anexo::periodoDemonstrativo;

// "MODELO 1 - DEMONSTRATIVO DA RECEITA CORRENTE LÍQUIDA": one line per row
// in ascending code order (the month row left out) with its 12-month total;
// rows 1 and 3 in bold. The report owns its rows.
class DemonstrativoRcl {
public:
    DemonstrativoRcl(const std::vector<LinhaAnexo>& linhas, const CabecalhoEntidade& cabecalho,
                     const QString& periodo);
    report::Report& relatorio() { return *m_relatorio; }

private:
    std::unique_ptr<report::TableRowSource> m_linhas;
    std::unique_ptr<report::Report> m_relatorio;
};

// The module's own landscape annex report over the rows stored for its
// month: 12 month columns, print groups, signatures, note and errata.
// Builds it without printing (tests read its page document).
std::unique_ptr<report::Report> montaRelatorioAnexo3(TDM_RREO_ANEXO3& modulo,
                                                     std::unique_ptr<report::TableRowSource>& fonte);
// Prints it through the standard print routine on `viewer`.
void IMPRIMIR(TDM_RREO_ANEXO3& modulo, report::ReportViewer& viewer);

} // namespace volda::reports::rcl
