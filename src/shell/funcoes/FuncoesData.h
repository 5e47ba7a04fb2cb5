#pragma once

#include <QDate>
#include <QString>

// Date helpers. An empty date is a null QDate; it stands for the "no date"
// value of the date edits and formats as all zeros.
namespace volda::shell {

// Last day (28..31) of the month. A month of 0 or above 12 gives 31; year 0
// throws std::invalid_argument, as no date exists in it.
int UltimoDiaMes(unsigned short mes, unsigned short ano);
// "ddmmyyyy"; the empty date gives "00000000".
QString DataDDMMAAAA(const QDate& data);
// True when the trimmed text is empty or one of the spellings of a null
// date ("00/00/0000", "30/12/1899", "  /  /    ", ...). A valid date other
// than those is not empty.
bool DataVazia(const QString& texto);

// Caption prefix of a month column of the annex reports: 1 -> "JAN/" ...
// 12 -> "DEZ/"; empty outside 1..12.
QString Meses(int mes);

} // namespace volda::shell
