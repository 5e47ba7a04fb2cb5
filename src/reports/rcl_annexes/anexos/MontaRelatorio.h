#pragma once

#include <array>
#include <memory>

#include <QList>
#include <QString>

#include "platform/report/Report.h"
#include "reports/rcl_annexes/anexos/ModuloRelatorio.h"

namespace volda::anexos {

class TabelaConsulta;

constexpr double kLarguraRelatorio = 197.3;   // A4 portrait less the margins
constexpr double kLinhaRelatorio = 4.6;       // height of a detail line

// Elements of the statements' bands (millimetres; 8-point text by default).
report::ReportElement ElementoTexto(const QRectF& r, const QString& t, double pontos = 8.0, bool negrito = false,
                                    Qt::Alignment al = Qt::AlignLeft | Qt::AlignVCenter);
report::ReportElement ElementoCampo(const QRectF& r, const QString& f,
                                    Qt::Alignment al = Qt::AlignLeft | Qt::AlignVCenter);
report::ReportElement ElementoForma(report::ElementKind k, const QRectF& r);

// A computed line under a section: caption and the amount as printed.
struct LinhaTotal {
    QString rotulo;
    QString valor;
    QString nome;          // element name of the amount (tests find it)
    bool destaque = false; // bold, on a shaded bar
};

// A column of a section: caption (a "\n" stacks its lines), field and
// width in millimetres; amount columns are right-aligned and print "#,0.00".
struct ColunaSecao {
    QString titulo;
    QString campo;
    double largura = 0.0;
    bool valor = false;
};

// The usual three columns: code, name and an amount.
QList<ColunaSecao> TresColunas(const std::array<QString, 3>& titulos, const std::array<QString, 3>& campos);

// One section of a statement: a title bar, the column captions, one line
// per row of `dados` and the computed lines below. Without rows only the
// captions and the lines print. With `campoGrupo`, rows are grouped by that
// field and each group opens with the text of `tituloGrupo`.
struct SecaoRelatorio {
    QString titulo;
    QList<ColunaSecao> colunas;
    std::shared_ptr<report::RowSource> dados;
    QList<LinhaTotal> totais;
    QString campoGrupo;
    QString tituloGrupo;
    // A block read as a whole (a check with its captions): it starts on a
    // new page rather than breaking across one.
    bool manterJunto = false;
};

// A statement (A4 portrait, millimetres): page header with the logo, the
// entity's name, address and CNPJ, the title, the period and the page
// number; page footer with the maker's caption; the sections stacked in
// order. Blank pages print when there is no data at all.
report::Report NovoRelatorio(const CabecalhoRelatorio& cabecalho);
void AdicionaSecao(report::Report& relatorio, const SecaoRelatorio& secao);

} // namespace volda::anexos
