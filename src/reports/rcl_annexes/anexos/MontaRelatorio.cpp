/*
 * Builds the printed form of the statements out of labels, fields, lines and boxes placed in
 * millimetres. NovoRelatorio makes a report with only a page header and footer; AdicionaSecao is
 * then called once per section and appends it to the report's summary as a sub-report, so the
 * order of the calls is the order on paper. Rows are not read here: each section hands its row
 * source over, and the fields take their values from it by name.
 */
#include "reports/rcl_annexes/anexos/MontaRelatorio.h"

#include <algorithm>

#include "platform/report/ReportElements.h"
#include "reports/rcl_annexes/anexos/FormatoValor.h"
#include "shell/funcoes/FuncoesNumero.h"
#include "reports/rcl_annexes/consultas/TabelaConsulta.h"
#include "shell/basedados/ImprimeRelatorio.h"

namespace volda::anexos {

namespace {

using report::ElementKind;
using report::ReportElement;

constexpr double kLargura = kLarguraRelatorio;
constexpr double kLinha = kLinhaRelatorio;
// Edges measured from the left, not widths: the name starts at 40 and the amount at 160, which
// gives columns of 40, 120 and 37.3 mm.
constexpr double kColunaNome = 40.0;
constexpr double kColunaValor = 160.0;

ReportElement texto(const QRectF& r, const QString& t, double pontos = 8.0, bool negrito = false,
                    Qt::Alignment al = Qt::AlignLeft | Qt::AlignVCenter)
{
    return report::label(r, t, pontos, negrito, al);
}

// Carries a field name instead of a text; the value comes from the row being printed.
ReportElement campo(const QRectF& r, const QString& f, Qt::Alignment al = Qt::AlignLeft | Qt::AlignVCenter)
{
    ReportElement e;
    e.kind = ElementKind::Field;
    e.rect = r;
    e.field = f;
    e.font.pointSize = 8.0;
    e.alignment = al;
    return e;
}

ReportElement forma(ElementKind k, const QRectF& r)
{
    ReportElement e;
    e.kind = k;
    e.rect = r;
    return e;
}

const Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;

} // namespace

ReportElement ElementoTexto(const QRectF& r, const QString& t, double pontos, bool negrito, Qt::Alignment al)
{
    return texto(r, t, pontos, negrito, al);
}

ReportElement ElementoCampo(const QRectF& r, const QString& f, Qt::Alignment al)
{
    return campo(r, f, al);
}

ReportElement ElementoForma(ElementKind k, const QRectF& r)
{
    return forma(k, r);
}

report::Report NovoRelatorio(const CabecalhoRelatorio& c)
{
    report::ReportDefinition def;
    def.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    report::ReportBand& cab = def.pageHeader;
    cab.height = 34.0;
    // A shown logo takes 20 mm, so the header texts start at 24; without the flag or without image
    // bytes they start at the left edge.
    const double x = c.mostraLogo && !c.logo.isEmpty() ? 24.0 : 0.0;
    if (x > 0.0) {
        ReportElement logo = forma(ElementKind::Image, QRectF(0, 0, 20, 20));
        logo.image = c.logo;
        cab.elements << logo;
    }
    cab.elements << texto(QRectF(x, 0, 150, 6), c.nome, 11.0, true);
    cab.elements << texto(QRectF(x, 6.5, 150, 5), c.endereco, 8.0);
    // The RGF annexes head with the power's name only.
    if (!c.cnpj.isEmpty())
        cab.elements << texto(QRectF(x, 11.5, 150, 5), QStringLiteral("CNPJ: ") + c.cnpj, 8.0);
    ReportElement pagina = texto(QRectF(kLargura - 40, 0, 40, 5), QStringLiteral("Página %1 de %2"), 7.0, false, kDireita);
    // Built as a label for its font and place, then switched to a page number, with the text as
    // its pattern.
    pagina.kind = ElementKind::PageNumber;
    cab.elements << pagina;
    ReportElement titulo = texto(QRectF(0, 22, kLargura, 6), c.titulo, 10.0, true, Qt::AlignCenter);
    titulo.name = QStringLiteral("titulo");
    cab.elements << titulo;
    ReportElement periodo = texto(QRectF(0, 28, kLargura, 5), c.periodo, 8.0, false, Qt::AlignCenter);
    periodo.name = QStringLiteral("periodo");
    cab.elements << periodo;
    cab.elements << forma(ElementKind::Line, QRectF(0, 33.5, kLargura, 0));

    def.pageFooter.height = 7.0;
    def.pageFooter.elements << forma(ElementKind::Line, QRectF(0, 1, kLargura, 0));
    def.pageFooter.elements << texto(QRectF(0, 1.5, 100, 4.5), QStringLiteral("Quellvar S/C Software Ltda."), 7.0);
    // The summary has no content of its own; it only carries the sections that AdicionaSecao hangs
    // on it.
    def.summary.height = 0.0;

    report::Report r(std::move(def));
    shell::applyStandardReportSettings(r.settings());
    // The title comes from `c` because `def` was moved into the report above.
    r.settings().pdf.title = c.titulo;
    return r;
}

QList<ColunaSecao> TresColunas(const std::array<QString, 3>& titulos, const std::array<QString, 3>& campos)
{
    return {{titulos[0], campos[0], kColunaNome, false},
            {titulos[1], campos[1], kColunaValor - kColunaNome, false},
            {titulos[2], campos[2], kLargura - kColunaValor, true}};
}

void AdicionaSecao(report::Report& relatorio, const SecaoRelatorio& s)
{
    auto def = std::make_shared<report::ReportDefinition>();
    // The caption with the most lines sets the height for all columns. One "\n" makes two lines:
    // 5.0 + 3.3 = 8.3 mm of captions and a title band of 16.8 mm.
    int linhasTitulo = 1;
    for (const ColunaSecao& c : s.colunas)
        linhasTitulo = std::max(linhasTitulo, int(c.titulo.count(u'\n')) + 1);
    const double alturaTitulos = 5.0 + (linhasTitulo - 1) * 3.3;
    def->title.height = 8.5 + alturaTitulos;
    def->title.elements << forma(ElementKind::Rect, QRectF(0, 1.5, kLargura, 5.5));
    def->title.elements << texto(QRectF(1, 1.5, kLargura - 2, 5.5), s.titulo, 8.0, true);
    def->detail.height = kLinha;
    double x = 0.0;
    for (const ColunaSecao& c : s.colunas) {
        const Qt::Alignment al = c.valor ? kDireita : (Qt::AlignLeft | Qt::AlignVCenter);
        // A right-aligned caption keeps a gap from the column on its left.
        const double folga = c.valor ? 1.5 : 0.0;
        def->title.elements << texto(QRectF(x + folga, 8, c.largura - folga, alturaTitulos), c.titulo, 7.5, true, al);
        // A column without a field prints its caption but nothing in the rows, and still takes up
        // its width.
        if (!c.campo.isEmpty()) {
            ReportElement e = campo(QRectF(x, 0, c.largura, kLinha), c.campo, al);
            // Formatting is attached to the element, so the row source can give the amount as
            // plain text.
            if (c.valor)
                e.formatField = [](const QString& t) { return shell::FormataValorRelatorio(t); };
            def->detail.elements << e;
        }
        // Columns are laid side by side from the left edge; their widths are not checked against
        // kLargura.
        x += c.largura;
    }
    def->title.elements << forma(ElementKind::Line, QRectF(0, def->title.height - 0.3, kLargura, 0));
    // One group level at most; the header's text is itself a field, `tituloGrupo`, read from the
    // rows like the others.
    if (!s.campoGrupo.isEmpty()) {
        report::ReportGroup g;
        g.field = s.campoGrupo;
        g.header.height = kLinha + 0.5;
        ReportElement t = campo(QRectF(1, 0, kLargura - 2, kLinha + 0.5), s.tituloGrupo);
        t.font.bold = true;
        g.header.elements << t;
        def->groups << g;
    }

    // `y` runs down the computed lines: each is 5.2 mm high and the next starts 5.4 mm lower. Two
    // lines end with y = 0.5 + 10.8 = 11.3, so the band is 13.3 mm high.
    double y = 0.5;
    def->summary.elements << forma(ElementKind::Line, QRectF(0, 0.3, kLargura, 0));
    for (const LinhaTotal& l : s.totais) {
        if (l.destaque)
            def->summary.elements << forma(ElementKind::Rect, QRectF(0, y, kLargura, kLinha + 0.6));
        def->summary.elements << texto(QRectF(1, y, kColunaValor - 2, kLinha + 0.6), l.rotulo, 8.0, l.destaque);
        ReportElement v = texto(QRectF(kColunaValor, y, kLargura - kColunaValor - 1, kLinha + 0.6), l.valor, 8.0,
                                l.destaque, kDireita);
        // The name goes on the amount, not on its caption, so that the value can be found in the
        // built report.
        v.name = l.nome;
        def->summary.elements << v;
        y += kLinha + 0.8;
    }
    def->summary.height = y + 2.0;

    // The lambda holds its own shared_ptr, which keeps the rows alive until printing, after `s`
    // may be gone.
    std::shared_ptr<report::RowSource> dados = s.dados;
    relatorio.definition().summary.subReports << report::SubReport{
        def, [dados]() -> report::RowSource* { return dados.get(); }, s.manterJunto};
}

} // namespace volda::anexos
