/*
 * Lays out the two printed forms of the net current revenue annex. DemonstrativoRcl copies
 * calculated rows from memory into its own row source and prints one total per row.
 * montaRelatorioAnexo3 instead reads the rows, month captions, signatures and notes stored in the
 * database for the module's month, so the calculation must have been saved first. In both, the
 * elements carry names that the beforePrint callbacks use to find them, and the report points to a
 * row source that has to outlive it. IMPRIMIR builds the landscape form and prints it in one step.
 */
#include "reports/rcl_annexes/RelatorioAnexo3.h"

#include <algorithm>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/report/BandEvent.h"
#include "platform/report/ReportElements.h"
#include "platform/ui/MessageDialogs.h"
#include "reports/rcl_annexes/TDM_RREO_ANEXO3.h"
#include "shell/basedados/ImprimeRelatorio.h"
#include "shell/funcoes/FuncoesNumero.h"

namespace volda::reports::rcl {

using namespace volda::report;

namespace {

// The page's captions, through the platform's one label element.
ReportElement rotulo(const QRectF& r, const QString& texto, double pontos = 10, bool negrito = false,
                     Qt::Alignment al = Qt::AlignLeft | Qt::AlignVCenter)
{
    return label(r, texto, pontos, negrito, al);
}

// The element's name is set to the field name, so a beforePrint callback can reach it by the
// column it shows, as the annex does with DESCRICAO and TOTAL. The statement renames its two
// fields afterwards.
ReportElement campo(const QRectF& r, const QString& nome, double pontos = 10,
                    Qt::Alignment al = Qt::AlignLeft | Qt::AlignVCenter)
{
    ReportElement e{ElementKind::Field, r};
    e.field = nome;
    e.name = nome;
    e.font.pointSize = pontos;
    e.alignment = al;
    return e;
}

// Right-aligned amount. The row source keeps the plain text of the number, and the formatting is
// applied only when the field is printed.
ReportElement valor(const QRectF& r, const QString& nome, double pontos)
{
    ReportElement e = campo(r, nome, pontos, Qt::AlignRight | Qt::AlignVCenter);
    e.formatField = [](const QString& t) { return shell::FormataValorRelatorio(t); };
    return e;
}

// Works on a copy and returns it, so it can wrap a caption directly inside an element list. An
// element left without a region does not follow the visibility of any region in its band.
ReportElement nomeado(ReportElement e, const QString& nome, const QString& regiao = {})
{
    e.name = nome;
    e.region = regiao;
    return e;
}

} // namespace

DemonstrativoRcl::DemonstrativoRcl(const std::vector<LinhaAnexo>& linhas, const CabecalhoEntidade& cab,
                                   const QString& periodo)
{
    // Pointers into the caller's vector, used only inside this constructor; the report works from
    // the copies made below. Code 0 is the month row and is left out.
    std::vector<const LinhaAnexo*> ordem;
    for (const LinhaAnexo& l : linhas) {
        if (l.codigo != 0)
            ordem.push_back(&l);
    }
    // The sort is stable, so rows that share a code keep the order in which they were calculated.
    std::stable_sort(ordem.begin(), ordem.end(),
                     [](const LinhaAnexo* a, const LinhaAnexo* b) { return a->codigo < b->codigo; });
    m_linhas = std::make_unique<TableRowSource>();
    for (const LinhaAnexo* l : ordem) {
        m_linhas->append({{QStringLiteral("CODIGO"), QString::number(l->codigo)},
                          {QStringLiteral("DESCRICAO"), l->descricao},
                          {QStringLiteral("TOTAL"), l->total.toString()}});
    }

    ReportDefinition d;
    // Usable width between the margins. The right-hand elements are placed back from it, for
    // example the amount column at w - 50, so they follow a change of page size or margins.
    const double w = d.pageSize.width() - d.margins.left() - d.margins.right();
    ReportElement logo{ElementKind::Image, QRectF(0, 0, 22, 22)};
    logo.image = cab.logo;
    logo.region = QStringLiteral("cabecalho");
    d.pageHeader.height = 40;
    // The region covers the entity data, title, period and page number. The two rules and the
    // column captions belong to no region and stay even when it is hidden.
    d.pageHeader.regions = {{QStringLiteral("cabecalho"), 0, 30}};
    d.pageHeader.elements = {
        logo,
        nomeado(rotulo(QRectF(25, 0, w - 65, 5), cab.nome, 10, true), QStringLiteral("CLNT1"), QStringLiteral("cabecalho")),
        nomeado(rotulo(QRectF(25, 5, w - 65, 5), cab.endereco, 8), QStringLiteral("ENDERE"), QStringLiteral("cabecalho")),
        nomeado(rotulo(QRectF(25, 10, w - 65, 5), cab.cnpj, 8), QStringLiteral("CGC"), QStringLiteral("cabecalho")),
        nomeado(rotulo(QRectF(25, 16, w - 25, 6), QStringLiteral("MODELO 1 - DEMONSTRATIVO DA RECEITA CORRENTE LÍQUIDA"),
                       11, true),
                QStringLiteral("titulo"), QStringLiteral("cabecalho")),
        nomeado(rotulo(QRectF(25, 22, w - 25, 5), periodo, 9), QStringLiteral("lblPeriodo"), QStringLiteral("cabecalho")),
        nomeado(ReportElement{ElementKind::PageNumber, QRectF(w - 40, 0, 40, 5), QStringLiteral("Página %1 de %2")},
                QStringLiteral("pagina"), QStringLiteral("cabecalho")),
        rule(29, w),
        rule(30, w),
        rotulo(QRectF(0, 32, 120, 6), QStringLiteral("Descrição"), 10, true),
        rotulo(QRectF(w - 50, 32, 50, 6), QStringLiteral("Valor Contábil"), 10, true, Qt::AlignRight | Qt::AlignVCenter),
    };
    d.pageHeader.elements[7].font.pointSize = 8;
    // Index 6 is the page number, counting from the logo at 0. Inserting an element ahead of it in
    // the list above shifts this index.
    d.pageHeader.elements[6].font.pointSize = 8;
    d.detail.height = 6;
    d.detail.elements = {campo(QRectF(0, 0, w - 52, 6), QStringLiteral("DESCRICAO")),
                         valor(QRectF(w - 50, 0, 50, 6), QStringLiteral("TOTAL"), 10)};
    // Replaces the names given by campo and valor; the callback below looks the two fields up as
    // TxDescricao and TxValor.
    d.detail.elements[0].name = QStringLiteral("TxDescricao");
    d.detail.elements[1].name = QStringLiteral("TxValor");
    d.detail.beforePrint = [](BandEvent& e) {
        const int codigo = e.field(QStringLiteral("CODIGO")).toInt();
        // Bold is set to true or false for every row, so no row depends on what the one before it
        // left behind.
        const bool negrito = codigo == 1 || codigo == 3;
        e.setBold(QStringLiteral("TxDescricao"), negrito);
        e.setBold(QStringLiteral("TxValor"), negrito);
        // The long adjustment texts take two lines instead of being cut.
        if (e.field(QStringLiteral("DESCRICAO")).size() > 80) {
            // A description of 80 characters still takes the normal row; from 81 on the text wraps
            // at 9 points and the band grows from 6 to 10. The amount gets the same height, which
            // keeps it centred against the two lines.
            ReportElement& desc = e.element(QStringLiteral("TxDescricao"));
            desc.wordWrap = true;
            desc.font.pointSize = 9;
            desc.rect.setHeight(10);
            e.element(QStringLiteral("TxValor")).rect.setHeight(10);
            e.band().height = 10;
        }
    };
    d.pageFooter.height = 8;
    d.pageFooter.elements = {rule(1, w), rotulo(QRectF(0, 2, w, 5), QStringLiteral("Quellvar S/C Software Ltda."), 7)};
    // The report only holds a pointer to the rows. m_linhas is declared before m_relatorio in the
    // class, so it is destroyed after it and the pointer stays good for the report's whole life.
    m_relatorio = std::make_unique<Report>(d, m_linhas.get());
    m_relatorio->settings().pdf.title = QStringLiteral("Demonstrativo da Receita Corrente Líquida");
}

// ------------------------------------------------------------------ annex report

namespace {

// Everything the annex prints besides its rows, read in one go before the layout is built.
struct DadosAnexo {
    QStringList legendas;  // 12 month captions
    std::optional<anexo::ConjuntoAssinaturas> assinaturas;
    QByteArray brasao;
    bool mostraBrasao = false;
    QString nota;
    QString errata;
};

// Reads captions, coat of arms, note, errata and signatures for the module's month. A note or
// errata that was asked for but is not registered only brings up a message; its text stays empty,
// the report is still built and the matching region is hidden later.
DadosAnexo lerDadosAnexo(TDM_RREO_ANEXO3& modulo)
{
    DadosAnexo d;
    db::Connection& conn = modulo.conexao();
    const QString ano = QString::number(modulo.Ano());
    db::Transaction tr(conn, db::Transaction::Mode::ReadOnly);
    // The row with FILTRO 'MES' holds no amounts: its twelve columns carry the month numbers of
    // the window, which legendaMes turns into captions.
    db::Statement meses(tr, QStringLiteral("SELECT MES1,MES2,MES3,MES4,MES5,MES6,MES7,MES8,MES9,MES10,MES11,MES12 "
                                           "FROM ANEXO_RREO_03 WHERE FILTRO = 'MES' AND MES = :MES AND ANO = :ANO"));
    meses.bind(QStringLiteral("MES"), modulo.opcoes().mes);
    meses.bind(QStringLiteral("ANO"), ano);
    meses.open();
    const bool temMeses = meses.next();
    // Twelve entries are added even when the month row is missing, as empty texts. The page header
    // takes the first, the last and each index from 0 to 11 without checking the size.
    for (int k = 0; k < 12; ++k)
        d.legendas << (temMeses ? legendaMes(int(meses.decimal(k).truncated())) : QString());
    meses.close();

    db::Statement brasao(tr, QStringLiteral("SELECT COALESCE(BRASAO_STN, 'N') AS BRASAO_STN, BRASAO FROM PARAMSTN"));
    brasao.open();
    if (brasao.next()) {
        // The image is loaded either way, but it is shown only when the setting is "S"; a null
        // setting counts as "N".
        d.mostraBrasao = brasao.text(0).trimmed() == QStringLiteral("S");
        d.brasao = brasao.blob(1);
    }
    brasao.close();

    if (modulo.opcoes().notaExp) {
        db::Statement nota(tr, QStringLiteral("SELECT NOTAEXPLICATIVA FROM LC101_NOTA WHERE TIPO = 'RRE' AND ANEXO like "
                                              "'ANEXO III -%' AND PERIODO = :P"));
        // PERIODO is compared without the leading zero, unlike MES in the annex table: month "03"
        // is looked up as "3".
        nota.bind(QStringLiteral("P"), QString::number(modulo.opcoes().mes.toInt()));
        nota.open();
        if (nota.next())
            d.nota = QString::fromUtf8(nota.blob(0)).trimmed();
        nota.close();
        if (d.nota.isEmpty()) {
            modulo.dependencias().dialogs.messageDlg(
                QStringLiteral("Nota Explicativa não cadastrada no menu Relatórios -> Nota Explicativa"),
                ui::DialogType::Information, ui::Button::Ok);
        }
    }
    if (modulo.opcoes().errata) {
        db::Statement errata(tr, QStringLiteral("SELECT NOTAEXPLICATIVA FROM PPA_LDO_NOTA WHERE TIPO = 'RRE' AND ANEXO like "
                                                "'ANEXO III -%'"));
        // The errata is selected without a period, so the same text serves whichever month is
        // printed.
        errata.open();
        if (errata.next())
            d.errata = QString::fromUtf8(errata.blob(0)).trimmed();
        errata.close();
        if (d.errata.isEmpty()) {
            modulo.dependencias().dialogs.messageDlg(
                QStringLiteral("Errata não cadastrada no menu Relatórios -> Cadastro de Errata"),
                ui::DialogType::Information, ui::Button::Ok);
        }
    }
    // Empty when no signature set comes back; the summary then falls back to the three-signer
    // block with its fields hidden.
    d.assinaturas = modulo.dmSTN().EscolheAssinaturas(modulo.dependencias().empresa);
    return d;
}

// Reads back what Grava stored for the module's month, layout and exercise. The month row is
// excluded because it only feeds the captions, and the two transfer types share the table but do
// not belong to this report. The three level columns give the print order.
std::unique_ptr<TableRowSource> linhasArmazenadas(TDM_RREO_ANEXO3& modulo)
{
    auto fonte = std::make_unique<TableRowSource>();
    db::Transaction tr(modulo.conexao(), db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral(
        "SELECT * FROM ANEXO_RREO_03 WHERE FILTRO <> 'MES' AND MES = :MES AND LAYOUT_STN = :L AND ANO = :ANO "
        "AND (TIPO_RELATORIO <> 'TRANSF') AND (TIPO_RELATORIO <> 'TRANSF_BANCADA') ORDER BY NIVEL_1, NIVEL_2, NIVEL_3"));
    st.bind(QStringLiteral("MES"), modulo.opcoes().mes);
    st.bind(QStringLiteral("L"), modulo.opcoes().layoutStn);
    st.bind(QStringLiteral("ANO"), QString::number(modulo.Ano()));
    st.open();
    while (st.next()) {
        TableRowSource::Row r;
        // Columns are copied as text under their own names, which are the names the detail fields
        // and the beforePrint callback ask for. A new printed column has to be added here too.
        for (const QString& c : {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"), QStringLiteral("FILTRO"),
                                QStringLiteral("TIPO_IMPRESSAO"), QStringLiteral("TOTAL"), QStringLiteral("DOT_ATUAL")})
            r[c] = st.text(c);
        for (int k = 1; k <= 12; ++k)
            r[QStringLiteral("MES%1").arg(k)] = st.text(QStringLiteral("MES%1").arg(k));
        fonte->append(r);
    }
    return fonte;
}

// One signature region: `n` signers side by side.
void regiaoAssinaturas(ReportBand& banda, int n, double topo, double w)
{
    // The region name is also the prefix of its elements, so the first signer's name in the block
    // for four is "assinatura4.NOME1". The summary callback rebuilds these names to fill them in,
    // and both places must change together.
    const QString regiao = QStringLiteral("assinatura%1").arg(n);
    banda.regions.append({regiao, topo, 22});
    // The width is shared equally, with 3 left free on each side of a signer. With w = 270 and n =
    // 3 each column is 90, and the lines are 84 wide and start at 3, 93 and 183.
    const double col = w / n;
    for (int i = 0; i < n; ++i) {
        const double x = i * col + 3;
        const QString s = QString::number(i + 1);
        // Names the element, ties it to this block's region and appends it to the band. The
        // numbering in the names starts at 1, while the loop and the signature arrays start at 0.
        auto el = [&](ReportElement e, const QString& nome) {
            e.name = regiao + u'.' + nome + s;
            e.region = regiao;
            banda.elements.append(e);
        };
        el(ReportElement{ElementKind::Line, QRectF(x, topo + 8, col - 6, 0)}, QStringLiteral("linha"));
        // The three captions are created empty; their text is set when the summary is about to
        // print.
        el(rotulo(QRectF(x, topo + 9, col - 6, 4), QString(), 7, true, Qt::AlignHCenter | Qt::AlignVCenter),
           QStringLiteral("NOME"));
        el(rotulo(QRectF(x, topo + 13, col - 6, 4), QString(), 7, false, Qt::AlignHCenter | Qt::AlignVCenter),
           QStringLiteral("CPF"));
        el(rotulo(QRectF(x, topo + 17, col - 6, 4), QString(), 7, false, Qt::AlignHCenter | Qt::AlignVCenter),
           QStringLiteral("CARGO"));
    }
}

} // namespace

// Builds the landscape annex from stored data. The rows are handed back through `fonte`, replacing
// whatever it held, and the returned report points to them, so the caller must keep `fonte` alive
// until it is done with the report.
std::unique_ptr<Report> montaRelatorioAnexo3(TDM_RREO_ANEXO3& modulo, std::unique_ptr<TableRowSource>& fonte)
{
    const DadosAnexo dados = lerDadosAnexo(modulo);
    fonte = linhasArmazenadas(modulo);

    ReportDefinition d;
    d.pageSize = {297.0, 210.0};
    const double w = d.pageSize.width() - d.margins.left() - d.margins.right();
    // Columns run left to right and each start is derived from the one before: the months start at
    // 72, twelve of 14.6 take 175.2, the total starts at 247.2 and the forecast at 266.2, ending
    // at 285.2. Widening one column pushes those to its right.
    const double xDesc = 0, wDesc = 72, wMes = 14.6, xMes = wDesc, xTot = xMes + 12 * wMes, wTot = 18, xDot = xTot + wTot + 1,
                 wDot = 19;
    // First and last caption of the window, joined as the period line. This relies on
    // lerDadosAnexo having filled the list even without a month row.
    const QString periodo = dados.legendas.first() + QStringLiteral(" A ") + dados.legendas.last();

    ReportElement brasao{ElementKind::Image, QRectF(0, 0, 18, 18)};
    brasao.name = QStringLiteral("LogoBrasao1");
    brasao.image = dados.brasao;
    // The element stays in the header and is only made invisible, so the positions of the others
    // do not change.
    brasao.visible = dados.mostraBrasao;
    d.pageHeader.height = 48;
    const Qt::Alignment centro = Qt::AlignHCenter | Qt::AlignVCenter;
    d.pageHeader.elements = {
        brasao,
        nomeado(rotulo(QRectF(0, 0, w, 5), modulo.NomeCliente(), 9, true, centro), QStringLiteral("NomeCliente")),
        rotulo(QRectF(0, 5, w, 4), QStringLiteral("RELATÓRIO RESUMIDO DA EXECUÇÃO ORÇAMENTÁRIA"), 8, true, centro),
        rotulo(QRectF(0, 9, w, 4), QStringLiteral("DEMONSTRATIVO DA RECEITA CORRENTE LÍQUIDA"), 8, true, centro),
        rotulo(QRectF(0, 13, w, 4), QStringLiteral("ORÇAMENTO FISCAL E DA SEGURIDADE SOCIAL"), 8, true, centro),
        nomeado(rotulo(QRectF(0, 17, w, 4), periodo, 8, false, centro), QStringLiteral("periodo")),
        rotulo(QRectF(0, 22, 100, 4), QStringLiteral("RREO – ANEXO 3 (LRF, Art. 53, inciso I)"), 7),
        nomeado(rotulo(QRectF(w - 40, 22, 40, 4), modulo.opcoes().divisor == 1 ? QStringLiteral("R$ 1")
                                                                                : QStringLiteral("R$ Milhares"),
                       7, false, Qt::AlignRight | Qt::AlignVCenter),
                QStringLiteral("unidade")),
        rule(27, w),
        rotulo(QRectF(xDesc, 30, wDesc, 12), QStringLiteral("ESPECIFICAÇÃO"), 7, true, centro),
        rotulo(QRectF(xMes, 28, 12 * wMes, 5), QStringLiteral("EVOLUÇÃO DA RECEITA REALIZADA NOS ÚLTIMOS 12 MESES"), 7,
               true, centro),
        rotulo(QRectF(xTot, 28, wTot, 4), QStringLiteral("TOTAL"), 6, true, centro),
        rotulo(QRectF(xTot, 32, wTot, 4), QStringLiteral("(ÚLTIMOS"), 6, true, centro),
        rotulo(QRectF(xTot, 36, wTot, 4), QStringLiteral("12 MESES)"), 6, true, centro),
        rotulo(QRectF(xDot, 30, wDot, 4), QStringLiteral("PREVISÃO"), 6, true, centro),
        rotulo(QRectF(xDot, 34, wDot, 4), QStringLiteral("ATUALIZADA"), 6, true, centro),
        rule(46, w),
    };
    // One caption above each month column, using the same start and width as the detail fields so
    // that heading and amounts line up.
    for (int k = 0; k < 12; ++k) {
        d.pageHeader.elements.append(nomeado(rotulo(QRectF(xMes + k * wMes, 38, wMes, 5), dados.legendas[k], 6, true, centro),
                                             QStringLiteral("legenda%1").arg(k + 1)));
    }

    // Grouping has no heading here; its only output is the rule in the footer, which separates
    // blocks of rows with the same TIPO_IMPRESSAO.
    ReportGroup grupo{QStringLiteral("TIPO_IMPRESSAO")};
    grupo.footer.height = 1;
    grupo.footer.elements = {rule(0.5, w)};
    d.groups = {grupo};

    d.detail.height = 5;
    ReportElement desc = campo(QRectF(xDesc, 0, wDesc, 5), QStringLiteral("DESCRICAO"), 6);
    desc.wordWrap = true;
    // Box around the total column: it starts 0.5 before the column and ends 0.5 after it, from
    // 246.7 to 265.7.
    ReportElement verde{ElementKind::Rect, QRectF(xTot - 0.5, 0, wTot + 1, 5)};
    verde.name = QStringLiteral("ppLinhaVerde");
    d.detail.elements = {desc, verde};
    for (int k = 0; k < 12; ++k)
        d.detail.elements.append(valor(QRectF(xMes + k * wMes, 0, wMes - 0.5, 5), QStringLiteral("MES%1").arg(k + 1), 6));
    d.detail.elements.append(valor(QRectF(xTot, 0, wTot - 0.5, 5), QStringLiteral("TOTAL"), 6));
    d.detail.elements.append(valor(QRectF(xDot, 0, wDot - 0.5, 5), QStringLiteral("DOT_ATUAL"), 6));
    d.detail.beforePrint = [](BandEvent& e) {
        // Rows built as sums of others stand out in bold, in the description and the total but not
        // in the month columns.
        const bool soma = e.field(QStringLiteral("FILTRO")) == QStringLiteral("SOMA");
        e.setBold(QStringLiteral("DESCRICAO"), soma);
        e.setBold(QStringLiteral("TOTAL"), soma);
    };

    // Summary: one of the four signature regions, then the note.
    double topo = 4;
    // All four blocks are laid out one below the other, at 4, 26, 48 and 70, because the number of
    // signers is settled only by the callback below. The note follows at 92 and the band is 114
    // high. The step of 22 must match the region height used in regiaoAssinaturas.
    for (int n : {6, 5, 4, 3}) {
        regiaoAssinaturas(d.summary, n, topo, w);
        topo += 22;
    }
    d.summary.regions.append({QStringLiteral("nota"), topo, 22});
    d.summary.elements.append(nomeado(rotulo(QRectF(0, topo + 1, w, 4), QStringLiteral("Nota Explicativa"), 7, true),
                                      QStringLiteral("tituloNota"), QStringLiteral("nota")));
    ReportElement nota = rotulo(QRectF(0, topo + 5, w, 16), dados.nota, 7, false, Qt::AlignLeft | Qt::AlignTop);
    nota.wordWrap = true;
    d.summary.elements.append(nomeado(nota, QStringLiteral("memoNota"), QStringLiteral("nota")));
    d.summary.height = topo + 22;
    // The callback runs when the report is printed, after this function has returned and `dados`
    // is gone, so it captures copies and no references.
    const auto assinaturas = dados.assinaturas;
    const bool mostraNota = modulo.opcoes().notaExp && !dados.nota.isEmpty();
    d.summary.beforePrint = [assinaturas, mostraNota](BandEvent& e) {
        // regiao() gives the number of signers in the chosen block, and only the block with that
        // number stays visible. Without a signature set the block for three is taken.
        const int escolhida = assinaturas ? assinaturas->regiao() : 3;
        for (int n : {6, 5, 4, 3})
            e.setRegionVisible(QStringLiteral("assinatura%1").arg(n), n == escolhida);
        e.setRegionVisible(QStringLiteral("nota"), mostraNota);
        const QString regiao = QStringLiteral("assinatura%1").arg(escolhida);
        for (int i = 0; i < escolhida; ++i) {
            const QString s = QString::number(i + 1);
            // Tests the optional first, so the arrays are read only when there is a set. A
            // position that does not sign loses its line as well as its texts, leaving a gap
            // instead of an empty signature line.
            const bool assina = assinaturas && assinaturas->assina[i];
            for (const QString& nome : {QStringLiteral("linha"), QStringLiteral("NOME"), QStringLiteral("CPF"),
                                       QStringLiteral("CARGO")})
                e.setVisible(regiao + u'.' + nome + s, assina);
            if (assina) {
                e.setText(regiao + QStringLiteral(".NOME") + s, assinaturas->nome[i]);
                e.setText(regiao + QStringLiteral(".CPF") + s, assinaturas->cpf[i]);
                e.setText(regiao + QStringLiteral(".CARGO") + s, assinaturas->cargo[i]);
            }
        }
    };

    d.pageFooter.height = 10;
    d.pageFooter.regions = {{QStringLiteral("errata"), 2, 6}};
    d.pageFooter.elements = {rule(1, w), nomeado(rotulo(QRectF(0, 2, w, 6), dados.errata, 7, true, centro),
                                                  QStringLiteral("errata"), QStringLiteral("errata"))};
    // Printed only when the option is on and a text was found. As in the summary, the flag is
    // captured by value because the module may not be read at print time.
    const bool mostraErrata = modulo.opcoes().errata && !dados.errata.isEmpty();
    d.pageFooter.beforePrint = [mostraErrata](BandEvent& e) { e.setRegionVisible(QStringLiteral("errata"), mostraErrata); };

    auto relatorio = std::make_unique<Report>(d, fonte.get());
    relatorio->settings().pdf.title = QStringLiteral("RREO - Anexo 3 - Receita Corrente Líquida");
    return relatorio;
}

// The row source is declared before the report, so it is destroyed after it; swapping the two
// would leave the report pointing to freed rows.
void IMPRIMIR(TDM_RREO_ANEXO3& modulo, ReportViewer& viewer)
{
    std::unique_ptr<TableRowSource> fonte;
    auto relatorio = montaRelatorioAnexo3(modulo, fonte);
    shell::ImprimeRelatorio(*relatorio, viewer);
}

} // namespace volda::reports::rcl
