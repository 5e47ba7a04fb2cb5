/*
 * Checks taxpayer numbers by turning the leading characters into digits, computing both check
 * digits from the base digits and comparing them with the typed ones.
 */
#include "shell/funcoes/FuncoesDocumento.h"

#include <algorithm>

namespace volda::shell {

namespace {

// The first `n` characters as digits, or false when any is not a digit.
bool digitos(const QString& texto, int n, int* d)
{
    if (texto.size() < n)
        return false;
    for (int i = 0; i < n; ++i) {
        if (texto[i] < u'0' || texto[i] > u'9')
            return false;
        d[i] = texto[i].unicode() - u'0';
    }
    return true;
}

// Weighted sum modulo 11, subtracted from 11: a sum of 162 leaves 8 and gives 3. Remainders 0 and
// 1 would give 11 and 10, which are not single digits, so they become 0.
int digitoVerificador(const int* d, const int* pesos, int n)
{
    int soma = 0;
    for (int i = 0; i < n; ++i)
        soma += d[i] * pesos[i];
    const int c = 11 - soma % 11;
    return c >= 10 ? 0 : c;
}

} // namespace

bool ValidaCPF(const QString& texto)
{
    int d[11];
    if (!digitos(texto, 11, d))
        return false;
    static const int p1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    int base[10];
    std::copy(d, d + 9, base);
    // The second digit is computed over this calculated digit, not the typed one; the typed pair
    // is compared only at the end.
    base[9] = digitoVerificador(d, p1, 9);
    const int c2 = digitoVerificador(base, p2, 10);
    return base[9] == d[9] && c2 == d[10];
}

bool ValidaCNPJ(const QString& texto)
{
    int d[14];
    if (!digitos(texto, 14, d))
        return false;
    static const int p1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int base[13];
    std::copy(d, d + 12, base);
    base[12] = digitoVerificador(d, p1, 12);
    const int c2 = digitoVerificador(base, p2, 13);
    return base[12] == d[12] && c2 == d[13];
}

} // namespace volda::shell
