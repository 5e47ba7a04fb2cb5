#pragma once

#include <QString>

#include "platform/db/Decimal.h"

// Amounts, flags and the conditional value of the shared helpers.
namespace volda::shell {

// The amount with exactly `casas` decimals (0..18), rounded half away from
// zero, `separador` as decimal separator and no grouping: 1234.565 at 2
// gives "1234,57". The separator is explicit so that no locale state leaks
// into the court's files; Brazilian users see ",".
QString FormataDecimal(const Decimal& valor, int casas, QChar separador = u',');
// An amount as the reports print it ("#,0.00;-#,0.00" with Brazilian
// separators): 1234567.891 gives "1.234.567,89", -0.5 gives "-0,50".
QString FormataValorRelatorio(const Decimal& valor);
// The same for a decimal text ('.' decimals, as row sources carry it); a
// text that is not a number is returned unchanged.
QString FormataValorRelatorio(const QString& texto);
// The amount rounded to `casas` decimals, half away from zero.
Decimal Arredonda(const Decimal& valor, int casas);

// "S" for true, "N" for false.
QString BoolToSN(bool valor);
// True exactly for "S" (case-sensitive, not trimmed).
bool SNToBool(const QString& texto);

// A copy of `a` when the condition holds, else of `b`.
template <class T>
T IIF(bool condicao, const T& a, const T& b)
{
    return condicao ? a : b;
}

} // namespace volda::shell
