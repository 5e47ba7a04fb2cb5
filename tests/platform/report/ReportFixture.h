/*
 * Builds a small report and numbered rows to feed it, so that tests can work out page breaks and
 * totals by hand. The definition reads the fields NOME and VALOR and the row builder fills exactly
 * those two, so a rename must reach both. VALOR is summed in the summary and again in the page
 * footer.
 */
#pragma once

#include <QString>

#include "platform/report/ReportDefinition.h"
#include "platform/report/TableRowSource.h"

namespace volda::report::test {

// A 100 x 100 mm page, 5 mm margins: header 10, title 10, footer 10, so the
// first page holds 6 detail rows of 10 mm and every further page 7.
inline ReportDefinition smallReport()
{
    ReportDefinition d;
    d.pageSize = {100.0, 100.0};
    d.margins = {5.0, 5.0, 5.0, 5.0};
    d.pageHeader.height = 10.0;
    d.pageHeader.elements = {
        {ElementKind::Label, {0, 0, 40, 5}, QStringLiteral("CABEÇALHO")},
        {ElementKind::PageNumber, {50, 0, 40, 5}, QStringLiteral("Página %1 de %2")},
    };
    d.title.height = 10.0;
    d.title.elements = {{ElementKind::Label, {0, 0, 90, 5}, QStringLiteral("TÍTULO")}};
    d.detail.height = 10.0;
    ReportElement nome{ElementKind::Field, {0, 0, 50, 5}};
    nome.field = QStringLiteral("NOME");
    ReportElement valor{ElementKind::Field, {60, 0, 30, 5}};
    valor.field = QStringLiteral("VALOR");
    d.detail.elements = {nome, valor};
    d.summary.height = 10.0;
    ReportElement total{ElementKind::Sum, {60, 0, 30, 5}};
    total.field = QStringLiteral("VALOR");
    d.summary.elements = {{ElementKind::Label, {0, 0, 50, 5}, QStringLiteral("TOTAL")}, total};
    d.pageFooter.height = 10.0;
    // Printed at the foot of each page, this shows the sum of the rows so far: with 15 rows, 21.60
    // on page 1 and 92.30 on page 2.
    ReportElement running{ElementKind::Sum, {60, 0, 30, 5}};
    running.field = QStringLiteral("VALOR");
    running.formatSum = [](const Decimal& v) { return QStringLiteral("a transportar ") + v.toString(); };
    d.pageFooter.elements = {running};
    return d;
}

// Rows "pessoa 1".."pessoa n", VALOR = row number + ".10".
inline TableRowSource rows(int n)
{
    TableRowSource source;
    for (int i = 1; i <= n; ++i) {
        // The dot ends the %1 marker, so row 3 gives 3.10. Rows 1 to 6 add up to 21 + 0.60 =
        // 21.60.
        source.append({{QStringLiteral("NOME"), QStringLiteral("pessoa %1").arg(i)},
                       {QStringLiteral("VALOR"), QStringLiteral("%1.10").arg(i)}});
    }
    return source;
}

} // namespace volda::report::test
