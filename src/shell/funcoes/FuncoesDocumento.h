#pragma once

#include <QString>

// Check digits of the Brazilian taxpayer numbers (modulus 11).
namespace volda::shell {

// True when characters 10 and 11 are the check digits of the first nine;
// characters after the 11th are not looked at. Shorter texts and non-digits
// among the first 11 give false.
bool ValidaCPF(const QString& texto);
// The same for a CNPJ: check digits at 13 and 14.
bool ValidaCNPJ(const QString& texto);

} // namespace volda::shell
