#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "reports/annex/LinhasAnexo.h"

namespace volda::reports::anexo {

// A section of a layout data file: its rows in table order and its sum
// formulas in evaluation order.
struct SecaoLayout {
    Layout linhas;
    Somas somas;
    // The other records of the section, for the annex that reads them:
    // the kind (the text before the first ";") and the fields after it.
    struct Registro {
        QString tipo;
        QStringList campos;
    };
    std::vector<Registro> registros;
};

// The layouts are data: one file for the national layouts ("nacional") and
// one per state court ("SP", "RO", ...), compiled into the program as
// resources (:/layouts/<name>.txt), so installed binaries and tests read
// the same tables. A file holds sections
//   [name first-last variant]   the exercises it serves, an optional variant
//   L|code|level1|level2|level3|print group|kind|filter index|description|
//   S|target row|formula
//   X;field;field...             any other record, read by its annex (the
//                                 fields may hold "|", never ";")
// (blank lines and lines starting with "#" are comments; the description
// ends at the last "|", so its trailing blanks are kept).
// The section of `arquivo` named `nome` that serves the layout of
// `exercicio` (anoDoLayout: a later exercise takes the last layout's
// section), and `variante` when given; null when none. A section's years
// are layout years. The tables are read once and never change.
const SecaoLayout* secaoLayout(const QString& arquivo, const QString& nome, int exercicio,
                               const QString& variante = {});

// The data files and the sections of one, in file order (for checks).
QStringList arquivosLayout();
std::vector<const SecaoLayout*> secoesLayout(const QString& arquivo);

// Appends the section's rows / evaluates its sums; nothing without one.
void adicionaLinhas(LinhasAnexo& linhas, const SecaoLayout* secao);
void aplicaSomas(LinhasAnexo& linhas, const SecaoLayout* secao);

} // namespace volda::reports::anexo
