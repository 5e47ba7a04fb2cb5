#pragma once

#include <optional>

#include <QString>
#include <QStringList>

namespace volda::siapc {

// Items of the month box, "01 - Janeiro" to "12 - Dezembro".
QStringList ItensMesSIAPC();

// The period the month box fills: from "01/mm/yyyy" to the month's last
// day, in the exercise year `mexer`. Nothing when the box's first two
// characters are not a month "01".."12" (no month chosen) or the exercise
// is not a year.
struct PeriodoMes {
    QString inicio;  // dd/mm/yyyy
    QString fim;
};
std::optional<PeriodoMes> PeriodoDoMes(const QString& textoMes, const QString& mexer);

// The screen's title for an exercise year.
QString TituloSIAPC(const QString& mexer);

} // namespace volda::siapc
