#pragma once

#include <QString>

// Field encoders of the court's files (methods of TdmGeralVOLDA in the
// suite; they hold no state, so they are free functions here). The width cut
// of text fields is done afterwards with PreencheEspacosDir.
namespace volda::shell {

// Cleans a free text: quotes, slashes and CR become blanks; - ` ´ – _ . are
// removed; each pair of blanks becomes one in a single pass (three blanks
// leave two); accents removed, a-z upper-cased, ends trimmed. Never padded
// or cut: "Rua 7 de Setembro - Centro" -> "RUA 7 DE SETEMBRO CENTRO".
QString TIRACARACTERTCE(const QString& valor);
// Exactly `Zeros` digits: the digits of the text, zero-filled on the left,
// the rightmost ones kept. "1.234,50" at 13 -> "0000000123450"; a sign is
// dropped and must be written by the caller.
QString NUMERICOTCE(const QString& CAMPO, int Zeros);
// Exactly `Casas` digits: the digits of the text, zero-filled on the left,
// the rightmost ones kept.
QString STRZEROTCE(const QString& Texto, int Casas);
// As NUMERICOTCE, keeping the letter X (an x comes out as X):
// "12.345-x" at 7 -> "012345X".
QString NUMERICOXTCE(const QString& campo, int Zeros);

} // namespace volda::shell
