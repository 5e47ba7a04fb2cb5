/*
 * Lays out one section of a statement as a report definition of its own and appends it as a
 * sub-report to the summary of the main report. Title, detail, groups and summary are filled in
 * turn. Captions, row values and sums find their x by walking the same column list, which keeps
 * them aligned. Amounts in rows and sums go through FormataValorRelatorio, while the final lines
 * arrive already formatted as text.
 */
#include "reports/rcl_annexes/rgf/SecaoAgrupada.h"

#include "platform/report/ReportDefinition.h"
#include "shell/funcoes/FuncoesNumero.h"

namespace volda::anexos {

namespace {

using report::ElementKind;
using report::ReportElement;

constexpr double kLargura = kLarguraRelatorio;
constexpr double kLinha = kLinhaRelatorio;
const Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;
const Qt::Alignment kEsquerda = Qt::AlignLeft | Qt::AlignVCenter;

// The column captions at `y`; returns the height used.
double legendas(report::ReportBand& banda, const QList<ColunaSecao>& colunas, double y)
{
    double x = 0.0;
    for (const ColunaSecao& c : colunas) {
        banda.elements << ElementoTexto(QRectF(x, y, c.largura, 5), c.titulo, 7.5, true, c.valor ? kDireita : kEsquerda);
        x += c.largura;
    }
    banda.elements << ElementoForma(ElementKind::Line, QRectF(0, y + 5.2, kLargura, 0));
    // Room for the caption, 5 high, and the line at 5.2.
    return 5.5;
}

// Sums of the amount columns, under their columns, on one line at `y`.
void somas(report::ReportBand& banda, const QList<ColunaSecao>& colunas, double y, report::SumScope escopo,
           const QString& nome, bool negrito)
{
    // The amount columns are counted first because the names depend on it: with one, the sum is
    // called nome alone; with several, each gets nome.campo so that the names stay distinct.
    int valores = 0;
    for (const ColunaSecao& c : colunas)
        valores += c.valor ? 1 : 0;
    double x = 0.0;
    for (const ColunaSecao& c : colunas) {
        // An amount column without a field prints no sum but still moves x on, so the ones after
        // it stay in place.
        if (c.valor && !c.campo.isEmpty()) {
            ReportElement s = ElementoCampo(QRectF(x, y, c.largura, kLinha + 0.6), c.campo, kDireita);
            s.kind = ElementKind::Sum;
            s.sumScope = escopo;
            s.font.bold = negrito;
            s.formatSum = [](const Decimal& v) { return shell::FormataValorRelatorio(v); };
            s.name = valores > 1 ? nome + u'.' + c.campo : nome;
            banda.elements << s;
        }
        x += c.largura;
    }
}

// Width of the columns before the first amount column (where captions go).
double larguraRotulo(const QList<ColunaSecao>& colunas)
{
    double x = 0.0;
    for (const ColunaSecao& c : colunas) {
        if (c.valor)
            break;
        x += c.largura;
    }
    // When the first column is already an amount there is no width before it, so captions get 60%
    // of the page width.
    return x > 0.0 ? x : kLargura * 0.6;
}

} // namespace

void AdicionaSecaoAgrupada(report::Report& relatorio, const SecaoAgrupada& s)
{
    auto def = std::make_shared<report::ReportDefinition>();
    double y = 0.0;
    if (!s.titulo.isEmpty()) {
        def->title.elements << ElementoForma(ElementKind::Rect, QRectF(0, 1.5, kLargura, 5.5));
        def->title.elements << ElementoTexto(QRectF(1, 1.5, kLargura - 2, 5.5), s.titulo, 8.0, true);
        y = 7.5;
    }
    if (!s.subtitulo.isEmpty()) {
        def->title.elements << ElementoTexto(QRectF(1, y, kLargura - 2, 5), s.subtitulo, 8.0, true);
        y += 5.5;
    }
    // Without rows no group heading prints: the captions go under the title.
    bool legendasNoGrupo = false;
    for (const GrupoSecao& g : s.grupos)
        legendasNoGrupo = legendasNoGrupo || g.legendas;
    // dados may be null, which counts as having no rows.
    legendasNoGrupo = legendasNoGrupo && s.dados && !s.dados->isEmpty();
    if (!legendasNoGrupo)
        y += legendas(def->title, s.colunas, y + 0.5) + 0.5;
    def->title.height = y > 0.0 ? y + 0.5 : 0.0;

    def->detail.height = kLinha;
    double x = 0.0;
    for (const ColunaSecao& c : s.colunas) {
        if (!c.campo.isEmpty()) {
            ReportElement e = ElementoCampo(QRectF(x, 0, c.largura, kLinha), c.campo, c.valor ? kDireita : kEsquerda);
            // Amounts alone are reformatted; text columns print the field as it comes.
            if (c.valor)
                e.formatField = [](const QString& t) { return shell::FormataValorRelatorio(t); };
            def->detail.elements << e;
        }
        x += c.largura;
    }

    const double rotulo = larguraRotulo(s.colunas);
    for (const GrupoSecao& g : s.grupos) {
        report::ReportGroup grupo;
        grupo.field = g.campo;
        double gy = 0.5;
        for (int i = 0; i < g.camposTitulo.size(); ++i) {
            ReportElement t = ElementoCampo(QRectF(1, gy, rotulo - 2, kLinha + 0.6), g.camposTitulo[i]);
            t.font.bold = true;
            if (i == 0 && !g.prefixo.isEmpty()) {
                grupo.header.elements << ElementoTexto(QRectF(1, gy, 16, kLinha + 0.6), g.prefixo, 8.0, true);
                // The prefix takes x 1 to 17. setLeft moves just the left edge, so the field gets
                // narrower and still ends where it did.
                t.rect.setLeft(17);
            }
            if (i == 0 && g.somaNoCabecalho) {
                grupo.header.elements << ElementoForma(ElementKind::Rect, QRectF(0, gy, kLargura, kLinha + 0.6));
                // The suffix keeps the heading sum apart from the footer sum of the same group,
                // for example totalGrupoCabecalho and totalGrupo.
                somas(grupo.header, s.colunas, gy, report::SumScope::Group, g.nomeSoma + QStringLiteral("Cabecalho"),
                      true);
            }
            grupo.header.elements << t;
            gy += kLinha + 0.8;
        }
        if (g.legendas)
            gy += legendas(grupo.header, s.colunas, gy + 0.5) + 0.5;
        grupo.header.height = gy + 0.5;
        if (!g.rotuloRodape.isEmpty()) {
            grupo.footer.elements << ElementoForma(ElementKind::Line, QRectF(0, 0.3, kLargura, 0));
            // With a field after it the caption is held to a width of 30, from 1 to 31, where the
            // field begins.
            const double larguraTexto = g.campoRodape.isEmpty() ? rotulo - 2 : 30.0;
            grupo.footer.elements << ElementoTexto(QRectF(1, 0.5, larguraTexto, kLinha + 0.6), g.rotuloRodape, 8.0, true);
            if (!g.campoRodape.isEmpty()) {
                ReportElement f = ElementoCampo(QRectF(31, 0.5, rotulo - 32, kLinha + 0.6), g.campoRodape);
                f.font.bold = true;
                grupo.footer.elements << f;
            }
            somas(grupo.footer, s.colunas, 0.5, report::SumScope::Group, g.nomeSoma, true);
            grupo.footer.height = kLinha + 2.0;
        }
        def->groups << grupo;
    }

    double sy = 0.5;
    if (!s.rotuloSomaFinal.isEmpty() || !s.totais.isEmpty())
        def->summary.elements << ElementoForma(ElementKind::Line, QRectF(0, 0.3, kLargura, 0));
    if (!s.rotuloSomaFinal.isEmpty()) {
        def->summary.elements << ElementoForma(ElementKind::Rect, QRectF(0, sy, kLargura, kLinha + 0.6));
        def->summary.elements << ElementoTexto(QRectF(1, sy, rotulo - 2, kLinha + 0.6), s.rotuloSomaFinal, 8.0, true);
        // The scope is Running instead of Group, since this sum covers every row and not one
        // group.
        somas(def->summary, s.colunas, sy, report::SumScope::Running, s.nomeSomaFinal, true);
        sy += kLinha + 0.8;
    }
    const double colunaValor = kLargura - 37.3;
    for (const LinhaTotal& l : s.totais) {
        // Long captions (the limits of annex VI) take two lines.
        const double altura = l.rotulo.size() > 95 ? 2 * kLinha + 0.6 : kLinha + 0.6;
        if (l.destaque)
            def->summary.elements << ElementoForma(ElementKind::Rect, QRectF(0, sy, kLargura, altura));
        ReportElement r = ElementoTexto(QRectF(1, sy, colunaValor - 2, altura), l.rotulo, 8.0, l.destaque);
        // Lets a caption of more than 95 characters use the second line its height allows for.
        r.wordWrap = true;
        def->summary.elements << r;
        ReportElement v =
            ElementoTexto(QRectF(colunaValor, sy, kLargura - colunaValor - 1, altura), l.valor, 8.0, l.destaque, kDireita);
        v.name = l.nome;
        def->summary.elements << v;
        sy += altura + 0.2;
    }
    // sy is still 0.5 when neither a final sum nor a total was added; the band then keeps a height
    // of 2.0.
    def->summary.height = sy > 0.5 ? sy + 2.0 : 2.0;

    // Runs once the bands, groups and heights are in place, so the hook can extend them, for
    // example by adding lines below a footer.
    if (s.ajusta)
        s.ajusta(*def);
    // The lambda holds its own shared_ptr, so the rows live as long as the sub-report even after s
    // and its owner are gone; a raw pointer alone could dangle by the time the report prints.
    std::shared_ptr<report::RowSource> dados = s.dados;
    relatorio.definition().summary.subReports << report::SubReport{
        def, [dados]() -> report::RowSource* { return dados.get(); }};
}

} // namespace volda::anexos
