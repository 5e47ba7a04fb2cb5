#include "reports/personnel/RelatorioAnexoRgf1.h"

#include "platform/report/BandEvent.h"
#include "platform/report/ReportElements.h"
#include "shell/basedados/ImprimeRelatorio.h"
#include "shell/funcoes/FuncoesNumero.h"

namespace volda::reports::pessoal {

using namespace volda::report;

namespace {

constexpr double kLargura = 197.3;  // A4 less the margins
constexpr double kValor = 38.0;
constexpr double kPerc = 18.0;
constexpr double kLinha = 5.0;

ReportElement campo(const QRectF& r, const QString& nome, bool valor)
{
    ReportElement e{ElementKind::Field, r};
    e.field = nome;
    e.name = nome;
    e.font.pointSize = 8.5;
    e.alignment = valor ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter);
    if (valor)
        e.formatField = [](const QString& t) { return shell::FormataValorRelatorio(t); };
    return e;
}

std::shared_ptr<TableRowSource> fonte(const std::vector<LinhaSecaoRgf1>& linhas)
{
    auto t = std::make_shared<TableRowSource>();
    for (const LinhaSecaoRgf1& l : linhas) {
        t->append({{QStringLiteral("CODIGO"), QString::number(l.codigo)},
                   {QStringLiteral("DESCRICAO"), l.descricao},
                   {QStringLiteral("VALOR"), l.valor.toString()},
                   {QStringLiteral("PERC"), l.perc ? l.perc->toString() : QString()}});
    }
    return t;
}

// One section: optional column captions over DESCRICAO, VALOR and, with
// `comPerc`, PERC. Long descriptions break into two or three lines.
SubReport secao(const std::shared_ptr<TableRowSource>& dados, const QStringList& titulos, bool comPerc,
                const std::function<bool(int)>& negrito)
{
    auto def = std::make_shared<ReportDefinition>();
    const double xPerc = kLargura - kPerc;
    const double xValor = (comPerc ? xPerc : kLargura) - kValor;
    const double largDesc = xValor - 2;
    if (!titulos.isEmpty()) {
        def->title.height = 8;
        def->title.elements << label(QRectF(0, 1.5, largDesc, 5), titulos.value(0), 9, true);
        def->title.elements << label(QRectF(xValor, 1.5, kValor, 5), titulos.value(1), 9, true,
                                     Qt::AlignRight | Qt::AlignVCenter);
        if (comPerc)
            def->title.elements << label(QRectF(xPerc, 1.5, kPerc, 5), titulos.value(2), 9, true,
                                         Qt::AlignRight | Qt::AlignVCenter);
        def->title.elements << rule(7.5, kLargura);
    } else {
        def->title.height = 2;
    }
    def->detail.height = kLinha;
    def->detail.elements << campo(QRectF(0, 0, largDesc, kLinha), QStringLiteral("DESCRICAO"), false);
    def->detail.elements << campo(QRectF(xValor, 0, kValor, kLinha), QStringLiteral("VALOR"), true);
    if (comPerc)
        def->detail.elements << campo(QRectF(xPerc, 0, kPerc, kLinha), QStringLiteral("PERC"), true);
    // About 1.45 mm a character at 8.5 points: longer texts take two lines.
    const int cabe = int(largDesc / 1.45);
    def->detail.beforePrint = [negrito, comPerc, cabe](BandEvent& e) {
        const bool b = negrito && negrito(e.field(QStringLiteral("CODIGO")).toInt());
        e.setBold(QStringLiteral("DESCRICAO"), b);
        e.setBold(QStringLiteral("VALOR"), b);
        const int tamanho = e.field(QStringLiteral("DESCRICAO")).size();
        if (tamanho > cabe) {
            const double altura = tamanho > 2 * cabe ? 11.5 : 8.0;
            ReportElement& desc = e.element(QStringLiteral("DESCRICAO"));
            desc.wordWrap = true;
            desc.rect.setHeight(altura);
            e.element(QStringLiteral("VALOR")).rect.setHeight(altura);
            if (comPerc)
                e.element(QStringLiteral("PERC")).rect.setHeight(altura);
            e.band().height = altura;
        }
    };
    def->summary.height = 3;
    def->summary.elements << rule(1, kLargura);
    return SubReport{def, [dados]() -> RowSource* { return dados.get(); }};
}

} // namespace

RelatorioAnexoRgf1::RelatorioAnexoRgf1(const SecoesRgf1& secoes, const CabecalhoRgf1& cab)
    : m_despesas(fonte(secoes.despesas)), m_receita(fonte(secoes.receita)), m_limites(fonte(secoes.limites))
{
    ReportDefinition d;
    ReportBand& h = d.pageHeader;
    h.height = 33;
    h.regions = {{QStringLiteral("cabecalho"), 0, 31}};
    auto noCabecalho = [](ReportElement e, const QString& nome) {
        e.name = nome;
        e.region = QStringLiteral("cabecalho");
        return e;
    };
    h.elements << noCabecalho(rule(0, kLargura), QStringLiteral("linhaTopo"));
    const double x = cab.logo.isEmpty() ? 0.0 : 25.0;
    if (!cab.logo.isEmpty()) {
        ReportElement logo{ElementKind::Image, QRectF(0, 2, 22, 22)};
        logo.image = cab.logo;
        h.elements << noCabecalho(logo, QStringLiteral("LOGO"));
    }
    ReportElement pagina{ElementKind::PageNumber, QRectF(kLargura - 40, 1, 40, 5), QStringLiteral("Página %1 de %2")};
    pagina.font.pointSize = 7;
    pagina.alignment = Qt::AlignRight | Qt::AlignVCenter;
    h.elements << noCabecalho(pagina, QStringLiteral("pagina"));
    h.elements << noCabecalho(label(QRectF(x, 7, kLargura - x, 6),
                                    QStringLiteral("ANEXO II - DEMONSTRATIVO DA DESPESA COM PESSOAL"), 11, true),
                              QStringLiteral("titulo"));
    h.elements << noCabecalho(label(QRectF(x, 14, kLargura - x, 5), cab.periodo, 9), QStringLiteral("lblPeriodo"));
    h.elements << noCabecalho(label(QRectF(x, 19.5, kLargura - x, 5), cab.entidade, 9, true),
                              QStringLiteral("lblEntidade"));
    h.elements << rule(31, kLargura);

    const auto negritoDespesa = [](int codigo) {
        return codigo == 1 || codigo == 2 || codigo == 35 || codigo == 40 || codigo == 50;
    };
    d.summary.height = 0;
    d.summary.subReports << secao(m_despesas, {QStringLiteral("Descrição"), QStringLiteral("Valor Contábil")}, false,
                                  negritoDespesa);
    d.summary.subReports << secao(m_receita, {}, false, {});
    d.summary.subReports << secao(m_limites,
                                  {QStringLiteral("Descrição"), QStringLiteral("Valor Contábil"), QStringLiteral("%")},
                                  true, {});
    d.pageFooter.height = 8;
    d.pageFooter.elements << rule(1, kLargura);
    d.pageFooter.elements << label(QRectF(0, 2, kLargura, 5), QStringLiteral("Quellvar S/C Software Ltda."), 7);
    m_relatorio = std::make_unique<Report>(d);
    shell::applyStandardReportSettings(m_relatorio->settings());
    m_relatorio->settings().pdf.title = QStringLiteral("Demonstrativo da Despesa com Pessoal");
}

} // namespace volda::reports::pessoal
