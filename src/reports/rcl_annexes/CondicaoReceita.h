#pragma once

#include <initializer_list>
#include <map>
#include <utility>

#include <QString>

namespace volda::reports::rcl {

// Compiles a condition on revenue accounts, written in the layouts' own
// notation, into SQL on the table alias `alias`:
//   1112.50        CODRE LIKE '1112.50%' (a code prefix; "_" is any character)
//   -1             CODRE LIKE '-1' (matches nothing)
//   COMPFR=3110    COMPFR_STN LIKE '3110'     FONTE=_.604%  FONTE_STN LIKE '_.604%'
//   T8             T.TIPO = 8 (needs the TABEMPRESA join)
//   CF             TIPO = 'CF'
//   !x             negation;  a & b  and;  a | b  or;  ( ) grouping
// The result is "(...)" without a leading AND. The patterns come from the
// layout tables of this program, never from user input. Throws
// std::invalid_argument on a malformed expression.
QString compilaCondicao(const QString& expressao, const QString& alias);

// The words of the same notation for other tables: a bare pattern is
// `colunaPadrao` LIKE 'pattern%'; NAME=pattern is colunas[NAME] LIKE
// 'pattern' (the "%" written in the pattern); a named atom is its SQL (the
// second text when negated with "!"). The personnel annex compiles its
// expense-category conditions with it.
struct VocabularioCondicao {
    QString colunaPadrao;
    std::map<QString, QString> colunas;
    std::map<QString, std::pair<QString, QString>> atomos;
};
QString compilaCondicao(const QString& expressao, const VocabularioCondicao& vocabulario);

// The revenue words on alias `alias` (CODRE, COMPFR, FONTE, T8, CF); the
// state layouts add their own to it. T8 needs the TABEMPRESA join as T.
VocabularioCondicao vocabularioReceita(const QString& alias);

// The complement of a source (FONRO, VARCHAR(4)) among `codigos`, compared
// as the column's text with its leading zeros and blanks left out, so that
// '0009' is 9 and a blank or null value is none of them (never a
// conversion error): the atom and, as second, its negation.
std::pair<QString, QString> condicaoFonro(const QString& coluna, std::initializer_list<int> codigos);

// True when the expression uses the entity type (T8) and so needs the join.
bool usaTipoEntidade(const QString& expressao);

} // namespace volda::reports::rcl
