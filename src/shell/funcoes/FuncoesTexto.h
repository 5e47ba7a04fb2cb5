#pragma once

#include <QString>

// Text clean-up of the shared helpers. The conventions are those of the
// court's file formats: a character is one UTF-16 unit, trimming drops every
// character of code 32 or below at both ends, upper-casing touches only a-z.
namespace volda::shell {

// Drops every character of code 32 or below (blanks, tabs, line ends) at
// both ends; unlike QString::trimmed, leaves no-break spaces alone.
QString trimText(const QString& s);
// Upper-cases a-z only; accented letters stay as they are.
QString upperAscii(const QString& s);

// Only the digits 0-9 of the text, in order.
QString SomenteNumeros(const QString& texto);
// The text without any ".".
QString RemovePontos(const QString& texto);
// The text without any blank (code 32).
QString RemoveEspacos(const QString& texto);
// True when the text is empty or all blanks; a tab counts as content.
bool StrVazia(const QString& texto);
// Accented Latin letters to their bare letter (á->a, Ç->C, ÿ->y, ...);
// anything not in the table, Ÿ included, is copied unchanged.
QString RemoveAcentos(const QString& texto);
// Court-file clean-up that also removes every blank: quotes, slashes and CR
// become blanks, - ` ´ – _ / . are removed, blanks go, accents go, a-z are
// upper-cased, the ends trimmed. "São José" -> "SAOJOSE".
QString TiraCaracter(const QString& texto);
// Every TAB, LF or CR trims what was built so far and appends `separador`.
QString TrocaQuebraLinha(const QString& texto, const QString& separador);

namespace detail {
// The clean-up shared by TiraCaracter and TIRACARACTERTCE; the latter keeps
// single blanks between words.
QString limpaTextoTCE(const QString& texto, bool removeBrancos);
}

} // namespace volda::shell
