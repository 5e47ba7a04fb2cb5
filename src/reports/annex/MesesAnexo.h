#pragma once

#include <QString>
#include <QStringList>

namespace volda::reports::anexo {

// The month items of the annex screens ("01 - Janeiro" ..).
QStringList itensMeses();
// "Mês de Referência " + the month's item text ("05 - Maio").
QString periodoDemonstrativo(int mes);
// Column caption of a month code of the window (month * 10000 + year):
// "JAN/2024"; empty for a code without a month 1..12.
QString legendaMes(int codigo);

} // namespace volda::reports::anexo
