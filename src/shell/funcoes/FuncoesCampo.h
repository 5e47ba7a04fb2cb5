#pragma once

#include <QString>

// Fixed-width field helpers of the court's files. Which side is cut and which
// side is filled is part of the file formats: text fields keep their leftmost
// characters, zero-filled numeric fields their rightmost digits. Widths count
// characters (one byte each in the written files).
namespace volda::shell {

// The first `largura` characters of the text, blank-filled on the right.
// Note the width comes first.
QString PreencheEspacosDir(int largura, const QString& texto);
// The first `largura` characters, "0" added on the LEFT: 1234567 at 5 gives
// 12345 (unlike FormataNumero, which keeps the rightmost digits).
QString PreencheZerosEsq(const QString& texto, int largura);
// The first `largura` characters, "0" added on the right.
QString PreencheZerosDir(const QString& texto, int largura);
// The character repeated `quantidade` times; empty for 0 or less.
QString Replica(int quantidade, QChar caractere);
// The rightmost `quantidade` characters (the whole text when shorter).
QString Direita(const QString& texto, int quantidade);
// True when the text occurs inside "0123456789" (so "345" is true too);
// false for the empty text.
bool EhDigito(const QString& texto);

// The digits of the text, zero-filled on the left to `largura`, the
// rightmost `largura` when there are more.
QString StrZeroDigitos(const QString& texto, int largura);
// As StrZeroDigitos, keeping x and X (in their own case) beside the digits.
QString StrZeroDigitosX(const QString& texto, int largura);
// The integer's decimal text zero-filled on the left, then cut to the
// rightmost `largura`: -5 at 4 gives "00-5".
QString StrZero(long long valor, int largura);

// Zero-filled numeric field: only the digits survive, so "1.234,56" at 10
// gives "0000123456" and a sign is lost.
QString FormataNumero(const QString& texto, int largura);
// The same field for the LicitaCon writers.
QString FormataNumeroLicitacon(const QString& texto, int largura);
// Signed field: when the text holds a "-" anywhere, "-" followed by the
// digits at `largura` - 1; otherwise as FormataNumero.
QString FormataNumeroSinal(const QString& texto, int largura);

} // namespace volda::shell
