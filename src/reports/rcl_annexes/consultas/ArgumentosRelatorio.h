#pragma once

#include <optional>

#include <QDate>
#include <QString>

namespace volda::anexos {

// The entity code and period of a report as the screen typed them, checked
// once. Throw ErroRelatorio with a sentence for the user.

// Empty (or blank) means every entity; otherwise a whole number of at most
// nine digits, blanks around allowed.
std::optional<int> EntidadeInformada(const QString& entidade);
// A 'dd.mm.yyyy' date (also 'dd/mm/yyyy').
QDate DataInformada(const QString& data, const QString& rotulo);

// The period of a report: both ends valid and the start not after the end.
struct PeriodoRelatorio {
    QDate inicio;
    QDate fim;
    // The year that chooses the code lists: the year of the end date.
    int ano() const { return fim.year(); }
};
PeriodoRelatorio PeriodoInformado(const QString& dtIni, const QString& dtFim);

} // namespace volda::anexos
