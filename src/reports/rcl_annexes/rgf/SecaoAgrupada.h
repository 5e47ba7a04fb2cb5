#pragma once

#include <functional>
#include <memory>

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/report/Report.h"
#include "reports/rcl_annexes/anexos/MontaRelatorio.h"

namespace volda::anexos {

// A group of a section: its heading and its footer with the group's sums of
// every amount column (summed by the report engine as it prints).
struct GrupoSecao {
    QString campo;                  // the rows of one group share this field
    QString prefixo;                // text before the heading's first field
    QStringList camposTitulo;       // fields of the heading, each on its line
    bool somaNoCabecalho = false;   // the group's sum beside the heading (looked ahead)
    bool legendas = false;          // the column captions under the heading
    QString rotuloRodape;           // footer caption; empty: no footer
    QString campoRodape;            // field printed after the footer caption
    QString nomeSoma;               // name of the footer sums (printedSums)
};

// A section of an RGF statement: a title bar (and a sub-title), the column
// captions under it unless a group shows them, the rows in groups, an
// optional sum of the amount columns over every row and the computed lines
// below. `ajusta` may add regions and band events to the section.
struct SecaoAgrupada {
    QString titulo;
    QString subtitulo;
    QList<ColunaSecao> colunas;
    std::shared_ptr<report::RowSource> dados;
    QList<GrupoSecao> grupos;
    QString rotuloSomaFinal;        // caption of the sum over every row; empty: none
    QString nomeSomaFinal;
    QList<LinhaTotal> totais;
    std::function<void(report::ReportDefinition&)> ajusta;
};

void AdicionaSecaoAgrupada(report::Report& relatorio, const SecaoAgrupada& secao);

} // namespace volda::anexos
