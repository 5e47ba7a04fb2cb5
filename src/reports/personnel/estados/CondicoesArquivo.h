#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "reports/personnel/CategoriasPessoal.h"
#include "reports/personnel/TDmMontaAnexoRgf1.h"

namespace volda::reports::pessoal::estados {

// The row queries of a state's personnel annex are data: section
// "pessoal-condicoes" of the state's layout file (by exercise, and by
// variant where the state has them), records
//   C;rows;months;when;form;arguments...
//     rows       the row codes separated by blanks, or "*" for any row
//     months     ambos, atual (the current exercise's) or anterior, then
//                optionally "/MM-MM": the reference months it serves
//     when       "*", or alternatives separated by ",", each of words
//                joined by "+", all of which must hold: an upper-case
//                word is the scope (C, E, L, UG), "ug:N" the unit's type,
//                a lower-case word a switch of the run (ValoresCondicao);
//                "!" negates
//     form       "condicao", or a query form of the state's table (SP,
//                RS: the forms and their arguments are listed in the
//                state's file)
// The first C record that serves the row, its months and the run is the
// row's. Form "condicao" takes
//   condition[;marks]
//     condition  the annex notation on the commitment B and its
//                allocation C (anexo::vocabulario); "WORD={list}" stands
//                for any of a run's list as prefixes of WORD, and for
//                nothing when the list is empty; "nacional:2019" is the
//                row's 2019 national condition, "nacional:S:N" entry N of
//                the national set S
//     marks      blank-separated: limite (only commitments assessed before
//                the window), todas-entidades (the scope is in the
//                condition), receita (the revenue form: the condition on
//                the revenue allocation, bare prefixes its revenue code,
//                FONTES_PACS the PACS/PSF sources 07, 27 and 28; "-1" or an
//                empty list: nothing), nao-executada (the expense not
//                executed through the budget)
// and reads the section's
//   F;national form;extra-budget only (1/0);last year's liquidations
//     subtracted (1/0);entity condition (filtro or copia)
// Where "condicao" finds no record the row has no query.

// What a record may name of the run besides its scope: its switches and
// the lists of its slots.
struct ValoresCondicao {
    std::map<QString, bool> chaves;
    std::map<QString, QStringList> listas;
};

// The record that serves a row: its form and the fields after it.
struct CondicaoLinha {
    QString forma;
    QStringList argumentos;

    // The argument `i`, empty when the record leaves it out.
    QString argumento(int i) const { return i < argumentos.size() ? argumentos[i] : QString(); }
};

// The first record of `e`'s section for its exercise and `variante` that
// serves row `codigo`, the current exercise's months or the previous one's,
// reference month `mes` and the run; none without one. Throws
// std::logic_error on a malformed record or a word the run does not know.
std::optional<CondicaoLinha> condicaoLinha(const EstadoAnexoRgf1& e, const QString& variante, int codigo, bool atual,
                                           int mes, const ValoresCondicao& valores);

// A "condicao" record resolved.
struct CondicaoArquivo {
    enum class Forma { Liquidacao, Receita, NaoExecutada };
    Forma forma = Forma::Liquidacao;
    FiltroLinha filtro;     // Liquidacao: the compiled condition, its marks
    QString receita;        // Receita: " AND ... " on the revenue allocation Y
    QString deducao;        // Receita: the deductions on Y and the deducted X
};

// The "condicao" record of `codigo` in `e`'s state file for the exercise,
// or none.
std::optional<CondicaoArquivo> condicaoDoArquivo(const EstadoAnexoRgf1& e, int codigo, bool atual, int mes,
                                                 const ValoresCondicao& valores = {});

// The row's query from its record and the section's form; empty without
// a record.
ConsultaRgf1 consultaDoArquivo(const EstadoAnexoRgf1& e, int codigo, bool atual, const QString& filtroAno,
                               const QString& mesReferencia, const ValoresCondicao& valores = {});

// The fields of the records of kind `tipo` of the section `secao` of `uf`
// for the exercise.
std::vector<QStringList> registrosEstado(const QString& uf, const QString& secao, int ano, const QString& tipo);

// A pattern argument (brace patterns separated by blanks) expanded.
QStringList padroesDoArgumento(const QString& argumento);

// The form of `formas` (a table of {nome, argumentos, ...}) the record
// names; a name the table lacks is a fault of the data files.
template <class Forma>
const Forma& formaDe(const std::vector<Forma>& formas, const CondicaoLinha& r, const char* uf)
{
    for (const Forma& f : formas)
        if (r.forma == QLatin1String(f.nome))
            return f;
    throw std::logic_error(std::string(uf) + ": forma de consulta desconhecida: " + r.forma.toStdString());
}

// A form's name and its largest number of arguments.
using FormaArgumentos = std::pair<QString, int>;

template <class Forma>
std::vector<FormaArgumentos> argumentosDasFormas(const std::vector<Forma>& formas)
{
    std::vector<FormaArgumentos> out;
    for (const Forma& f : formas)
        out.emplace_back(QString::fromLatin1(f.nome), f.argumentos);
    return out;
}

// The form "condicao": a condition and its marks.
FormaArgumentos formaCondicao();

// The first fault of the records of every "pessoal-condicoes" section of
// `uf`'s file, empty when they are sound: a malformed head, a "when" word
// that is not a scope, a unit type or one of `nomes`' switches, a form not
// in `formas` or with too many arguments, and for "condicao" a mark, list
// or condition the reader would refuse, or a section without its form.
QString verificaCondicoes(const QString& uf, const ValoresCondicao& nomes, const std::vector<FormaArgumentos>& formas);

} // namespace volda::reports::pessoal::estados
