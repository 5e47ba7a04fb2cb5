#pragma once

#include <initializer_list>
#include <map>
#include <utility>

#include <QString>

namespace volda::reports::anexo {

// Compiles a condition written in the annexes' own notation into SQL:
//   1112.50        the default column LIKE '1112.50%' (a prefix; "_" is any character)
//   -1             the default column LIKE '-1' (matches nothing)
//   WORD=pattern   the word's column LIKE 'pattern' (the "%" written in the pattern)
//   WORD           an atom: its SQL (the second text when negated)
//   !x             negation;  a & b  and;  a | b  or;  ( ) grouping
// The result is "(...)" without a leading AND. The patterns come from the
// layout tables of this program, never from user input. Throws
// std::invalid_argument on a malformed expression or an unknown word.
struct VocabularioCondicao {
    QString colunaPadrao;
    std::map<QString, QString> colunas;
    std::map<QString, std::pair<QString, QString>> atomos;
};
QString compilaCondicao(const QString& expressao, const VocabularioCondicao& vocabulario);

// The tables a condition reads: both annexes speak the same words, each
// word reading its column on one of these aliases.
struct TabelasCondicao {
    // What a bare prefix is compared with (the revenue code; the expense
    // category, national or the commitment's own).
    QString padrao;
    // The row's account: revenue allocation (RECDIS) or commitment (DESPES).
    QString conta;
    // The allocation that carries the source, complement, link and entity.
    QString recurso;
};

// The words:
//   COMPFR= FONTE= FONCODIGO= FONGRUPO=   the allocation's complement, national
//                                         source, source code and group
//   VINGRUPO= PROPRIA= SUBDESDOBRO=       the account's link group, own category
//                                         and breakdown
//   VINCULO_DOT= VINCULO_EMP=             link group and code of the allocation
//                                         or of the account
//   FONRO_PACS FONRO_RS                   the allocation's source complement
//                                         (9, 10, 11; 3110, 3120, 3140, 3150)
//   FONTES_PACS                           the allocation's source code is a
//                                         PACS/PSF one (07, 27, 28)
//   LEG PREV NEM                          the allocation's entity legislative,
//                                         pension fund, neither
//   T8                                    the joined entity (TABEMPRESA T) is of type 8
//   CF                                    the account's TIPO is 'CF'
VocabularioCondicao vocabulario(const TabelasCondicao& tabelas);

// The words on a revenue allocation `alias` (RECDIS): bare prefixes are
// its revenue code. T8 needs the TABEMPRESA join as T.
VocabularioCondicao vocabularioReceita(const QString& alias);
QString compilaCondicao(const QString& expressao, const QString& aliasReceita);

// The complement of a source (FONRO, VARCHAR(4)) among `codigos`, compared
// as the column's text with its leading zeros and blanks left out, so that
// '0009' is 9 and a blank or null value is none of them (never a
// conversion error): the atom and, as second, its negation.
std::pair<QString, QString> condicaoFonro(const QString& coluna, std::initializer_list<int> codigos);

// True when the expression uses the entity type (T8) and so needs the join.
bool usaTipoEntidade(const QString& expressao);

} // namespace volda::reports::anexo
