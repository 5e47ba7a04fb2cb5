#pragma once

#include <map>
#include <optional>

#include <QString>
#include <QStringList>

#include "reports/personnel/CategoriasPessoal.h"
#include "reports/personnel/TDmMontaAnexoRgf1.h"

namespace volda::reports::pessoal::estados {

// The row conditions of a state's personnel annex are data: section
// "pessoal-condicoes" of the state's layout file, records
//   C;row;months;when;condition[;marks]
//     months     ambos, atual (the current exercise's) or anterior
//     when       "*", or alternatives separated by ",", each of words
//                joined by "+", all of which must hold: an upper-case
//                word is the scope (C, E, L, UG), "ug:N" the unit's type,
//                a lower-case word a switch of the run; "!" negates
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
//   F;national form;extra-budget only (1/0);last year's liquidations
//     subtracted (1/0);entity condition (filtro or copia)
// The first C record that matches the row, its months and the run is the
// row's; no record, no query.

// What a record may name of the run besides its scope: its switches and
// the lists of its slots.
struct ValoresCondicao {
    std::map<QString, bool> chaves;
    std::map<QString, QStringList> listas;
};

// The matched record of a row, resolved.
struct CondicaoArquivo {
    enum class Forma { Liquidacao, Receita, NaoExecutada };
    Forma forma = Forma::Liquidacao;
    FiltroLinha filtro;     // Liquidacao: the compiled condition, its marks
    QString receita;        // Receita: " AND ... " on the revenue allocation Y
    QString deducao;        // Receita: the deductions on Y and the deducted X
};

// The record of `codigo` in `e`'s state file for the exercise, or none.
// Throws std::logic_error on a malformed record.
std::optional<CondicaoArquivo> condicaoDoArquivo(const EstadoAnexoRgf1& e, int codigo, bool atual,
                                                 const ValoresCondicao& valores = {});

// The row's query from its record and the section's form; empty without
// a record.
ConsultaRgf1 consultaDoArquivo(const EstadoAnexoRgf1& e, int codigo, bool atual, const QString& filtroAno,
                               const QString& mesReferencia, const ValoresCondicao& valores = {});

} // namespace volda::reports::pessoal::estados
