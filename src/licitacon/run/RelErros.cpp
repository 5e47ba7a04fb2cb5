/*
 * Lays out the error list of an export run as a paged report under the entity's heading. The
 * heading is read from the database first, by a static method, and handed to the constructor,
 * which makes no query of its own. The constructor wraps the lines to the page width and stores
 * one row per printed line in a row source. The report then takes its detail text from that
 * source, so the two live together in the object.
 */
#include "licitacon/run/RelErros.h"

#include "licitacon/run/TdmLicitacon.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/report/ReportElements.h"
#include "platform/report/TextFit.h"

namespace volda::licitacon {

using namespace report;

// A field whose table has no row stays empty. The name, address and CNPJ come from CADCLI when the
// entity has no TABEMPRESA row or its MNOME is not T.
RelErros::Cabecalho RelErros::cabecalhoDaEntidade(db::Connection& connection)
{
    Cabecalho c;
    const int entidade = TdmLicitacon::currentEntity(connection);
    c.nome = TdmLicitacon::Retorna_Entidade(connection, QStringLiteral("NOME"), entidade);
    c.endereco = TdmLicitacon::Retorna_Entidade(connection, QStringLiteral("ENDERECO"), entidade);
    c.cnpj = TdmLicitacon::Retorna_Entidade(connection, QStringLiteral("CNPJ"), entidade);
    db::Transaction tr(connection, db::Transaction::Mode::ReadOnly);
    db::Statement ex(tr, QStringLiteral("select first 1 MEXER from CADCLI"));
    ex.open();
    if (ex.next())
        c.exercicio = ex.text(0).trimmed();
    db::Statement logo(tr, QStringLiteral("select first 1 LOGO from LOGO"));
    logo.open();
    if (logo.next())
        c.logo = logo.blob(0);
    return c;
}

QStringList RelErros::QuebraLinhas(const QString& linha, const ReportFont& fonte, double largura)
{
    // A text exactly `largura` wide still fits.
    const auto cabe = [&](const QString& t) { return textSize(fonte, t).width() <= largura; };
    QStringList impressas;
    // The line's indent stays on its first printed line.
    qsizetype recuo = 0;
    while (recuo < linha.size() && linha[recuo] == u' ')
        ++recuo;
    // A line of blanks alone has no words, so it reaches the last append unchanged and gives one
    // row.
    QString atual = linha.left(recuo);
    bool primeira = true;
    for (const QString& palavra : linha.split(u' ', Qt::SkipEmptyParts)) {
        // The first word follows the indent directly, since the indent already holds its blanks.
        // Later words get one blank, so wider gaps inside the line shrink to one.
        const QString junto = primeira ? atual + palavra : atual + u' ' + palavra;
        primeira = false;
        if (cabe(junto)) {
            atual = junto;
            continue;
        }
        // Blanks alone are not printed when the first word does not fit after them; that word then
        // starts without the indent.
        if (!atual.trimmed().isEmpty())
            impressas.append(atual);
        // A word wider than the line (a long path) breaks between its
        // characters: the most that fits on each line.
        atual = palavra;
        while (!cabe(atual)) {
            qsizetype n = atual.size() - 1;
            while (n > 1 && !cabe(atual.left(n)))
                --n;
            // With ten equal characters where four fit, this prints 4 and 4, and the last 2 stay
            // in `atual` for the next words to join.
            impressas.append(atual.left(n));
            atual = atual.mid(n);
        }
    }
    impressas.append(atual);
    return impressas;
}

RelErros::RelErros(const Cabecalho& cab, const QStringList& linhas)
{
    m_linhas = std::make_unique<TableRowSource>();
    ReportDefinition d;
    const double w = d.pageSize.width() - d.margins.left() - d.margins.right();
    ReportElement texto{ElementKind::Field, QRectF(0, 0, w, 4.5)};
    // Must be the same key the rows are appended under below.
    texto.field = QStringLiteral("LINHA");
    texto.name = QStringLiteral("LINHA");
    texto.font.pointSize = 8;
    // A long line continues on the next ones, broken between words before
    // the printed text reaches the margin: 5 % before it, as the preview's
    // screen font, rounded to whole pixels, draws up to that much wider.
    for (const QString& l : linhas) {
        for (const QString& impressa : QuebraLinhas(l, texto.font, w * 0.95))
            m_linhas->append({{QStringLiteral("LINHA"), impressa}});
    }

    ReportElement logo{ElementKind::Image, QRectF(0, 0, 20, 20)};
    logo.image = cab.logo;
    d.pageHeader.height = 38;
    // The texts start at 23, right of the 20 wide logo, and end at 23 + (w - 63) = w - 40, where
    // the page number begins.
    d.pageHeader.elements = {
        logo,
        label(QRectF(23, 0, w - 63, 5), cab.nome, 10, true),
        label(QRectF(23, 5, w - 63, 5), cab.endereco, 8),
        label(QRectF(23, 10, w - 63, 5), cab.cnpj, 8),
        label(QRectF(23, 15, w - 63, 5), QStringLiteral("Exercício: ") + cab.exercicio, 8),
        ReportElement{ElementKind::PageNumber, QRectF(w - 40, 0, 40, 5), QStringLiteral("Página %1 de %2")},
        label(QRectF(0, 23, w, 6), QStringLiteral("RELAÇÃO DE PROBLEMAS ENCONTRADOS"), 12, true),
        rule(30, w),
        label(QRectF(0, 32, 40, 5), QStringLiteral("Erro:"), 9, true),
    };
    // By position in the list above: 5 is the page number, 6 the title. An element inserted before
    // them shifts both.
    d.pageHeader.elements[5].font.pointSize = 8;
    d.pageHeader.elements[5].alignment = Qt::AlignRight | Qt::AlignVCenter;
    d.pageHeader.elements[6].alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    // The memo grows with its text: one detail line per printed line.
    d.detail.height = 4.5;
    d.detail.elements = {texto};
    d.pageFooter.height = 4;
    d.pageFooter.elements = {rule(1, w)};
    // The report gets a bare pointer to the rows; `m_linhas` is declared before `m_relatorio`, so
    // it is destroyed after it.
    m_relatorio = std::make_unique<Report>(d, m_linhas.get());
    m_relatorio->settings().blankReportWhenNoData = true;
    m_relatorio->settings().pdf.title = QStringLiteral("Relação de problemas encontrados");
}

} // namespace volda::licitacon
