// Personnel annex layout of the MG state court: its expense rows are the
// chart's categories, read from the database; the rows after them and the
// exclusions' conditions are its data file.
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "reports/annex/LayoutsDados.h"
#include "reports/personnel/ConsultasAnexoRgf1.h"
#include "reports/personnel/LayoutsNacionaisRgf1.h"
#include "reports/personnel/estados/CondicoesArquivo.h"
#include "reports/personnel/estados/LayoutsEstaduais.h"

namespace volda::reports::pessoal::estados {

namespace {

const QString kDespesa = QStringLiteral("DESPESA");
const QString kExclusoes = QStringLiteral("EXCLUSÕES");

// The chart's categories, then the rows of the data file: the total, the
// exclusions and the revenue and limit rows.
void linhasMg(const EstadoAnexoRgf1& e, LinhasAnexo& linhas)
{
    linhas.setContexto(contextoLinhas(e, kDespesa));
    int codigo = 0;
    for (const EstadoAnexoRgf1::Categoria& c : e.categorias) {
        ++codigo;
        linhas.AdicionaLinha(1, 1, codigo, codigo, c.nome, c.filtro, QStringLiteral("1"));
    }
    const QString mg = QStringLiteral("MG");
    anexo::adicionaLinhas(linhas, anexo::secaoLayout(mg, QStringLiteral("pessoal"), e.anoExercicio));
    linhas.setContexto(contextoLinhas(e, kExclusoes));
    anexo::adicionaLinhas(linhas, anexo::secaoLayout(mg, QStringLiteral("pessoal-exclusoes"), e.anoExercicio));
    linhas.setContexto(contextoLinhas(e, QStringLiteral("RCL")));
    anexo::adicionaLinhas(linhas, anexo::secaoLayout(mg, QStringLiteral("pessoal-rcl"), e.anoExercicio));
}

// The prefix of a category row: its code before the first "-".
QString codigoDaDescricao(const QString& descricao)
{
    return descricao.section(u'-', 0, 0).trimmed();
}

// A category row reads the commitments of its code; the rows after them,
// their conditions in the data file.
ConsultaRgf1 consultaMg(const EstadoAnexoRgf1& e, int codigo, bool atual, const QString& filtroAno, const QString& mes)
{
    if (codigo < 1 || codigo > static_cast<int>(e.categorias.size()))
        return consultaDoArquivo(e, codigo, atual, filtroAno, mes);
    const EstadoAnexoRgf1::Categoria& c = e.categorias[static_cast<std::size_t>(codigo - 1)];
    if (c.filtro != QStringLiteral("SQL"))
        return {};
    FiltroLinha f;
    f.despesa = QStringLiteral("(B.CATEC LIKE :CATEGORIA)");
    FormaLiquidacao forma = formaNacional(2022);
    forma.excluiAnoAnterior = true;
    ConsultaRgf1 q = consultaLiquidacao(e, f, empresaDaLinha(e.filtroEmpresaBkp, f, e), forma, filtroAno, mes);
    // The code comes from the chart: bound, never pasted.
    q.parametros.push_back({QStringLiteral("CATEGORIA"), codigoDaDescricao(c.nome) + u'%'});
    return q;
}

bool comMovimento(const LinhaAnexo& l)
{
    for (const Decimal& v : l.meses) {
        if (!(v == Decimal()))
            return true;
    }
    return false;
}

void somaEm(LinhaAnexo& alvo, const LinhaAnexo& parte)
{
    for (std::size_t k = 0; k < alvo.meses.size(); ++k)
        alvo.meses[k] = alvo.meses[k] + parte.meses[k];
    alvo.total = alvo.total + parte.total;
    alvo.rnproc = alvo.rnproc + parte.rnproc;
}

void zera(LinhaAnexo& l)
{
    l.meses = {};
    l.total = Decimal();
    l.rnproc = Decimal();
}

void somasMg(const EstadoAnexoRgf1& e, LinhasAnexo& linhas)
{
    // Synthetic categories: the computed rows of their prefix.
    const std::vector<LinhaAnexo> copia = linhas.linhas();
    for (LinhaAnexo& l : linhas.linhas()) {
        if (l.tipoRelatorio != kDespesa || !l.filtro.startsWith(u'3'))
            continue;
        zera(l);
        for (const LinhaAnexo& parte : copia) {
            if (parte.tipoRelatorio == kDespesa && parte.filtro == QStringLiteral("SQL")
                && parte.descricao.trimmed().startsWith(l.filtro))
                somaEm(l, parte);
        }
    }
    // (III): group 3.1 and the outsourcing categories. A synthetic
    // 3.3.90.34 row already holds its computed rows: only those count.
    if (LinhaAnexo* total = linhas.linha(1000)) {
        zera(*total);
        for (const LinhaAnexo& parte : linhas.linhas()) {
            if (parte.tipoRelatorio != kDespesa)
                continue;
            if (parte.filtro == QStringLiteral("3.1")
                || (parte.filtro == QStringLiteral("SQL") && parte.descricao.startsWith(QStringLiteral("3.3.90.34"))))
                somaEm(*total, parte);
        }
    }
    anexo::aplicaSomas(linhas,
                       anexo::secaoLayout(QStringLiteral("MG"), QStringLiteral("pessoal-exclusoes"), e.anoExercicio));
    auto& v = linhas.linhas();
    v.erase(std::remove_if(v.begin(), v.end(),
                           [](const LinhaAnexo& l) {
                               return (l.tipoRelatorio == kDespesa || l.tipoRelatorio == kExclusoes)
                                   && l.filtro != QStringLiteral("MES") && !comMovimento(l);
                           }),
            v.end());
}

// A synthetic category's prefix: its code without the trailing groups of
// zeros (3.1.00.00.00 -> 3.1, 3.1.90.00.00 -> 3.1.90).
QString prefixoSintetico(const QString& nome)
{
    QStringList grupos = codigoDaDescricao(nome).split(u'.');
    while (grupos.size() > 1) {
        bool zeros = !grupos.last().isEmpty();
        for (QChar ch : grupos.last())
            zeros = zeros && ch == u'0';
        if (!zeros)
            break;
        grupos.removeLast();
    }
    return grupos.join(u'.');
}

void leCategorias(db::Connection& conexao, std::vector<EstadoAnexoRgf1::Categoria>& categorias)
{
    db::Transaction tr(conexao, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral(
                             "SELECT CATEC, TIPO_CAT, CASE "
                             "WHEN TIPO_CAT = 'S' AND CATEC LIKE '3.1.00.00.00%' THEN CATEC||' - '||NOME||' (I)' "
                             "WHEN CATEC LIKE '3.3.90.34%' THEN CATEC||' - '||NOME||' (II)' "
                             "WHEN TIPO_CAT = 'S' AND CATEC NOT LIKE '3.1.00.00.00%' THEN '  '||CATEC||' - '||NOME "
                             "ELSE '    '||CATEC||' - '||NOME END NOME FROM TABCATEC WHERE VALIDO = 'S' "
                             "AND (CATEC LIKE '3.1%' OR CATEC LIKE '3.3.90.34%') ORDER BY CATEC"));
    st.open();
    while (st.next()) {
        EstadoAnexoRgf1::Categoria c;
        c.catec = st.text(0).trimmed();
        c.nome = st.text(2);
        c.filtro = st.text(1).trimmed() == QStringLiteral("S") ? prefixoSintetico(c.nome) : QStringLiteral("SQL");
        const auto pos = std::lower_bound(categorias.begin(), categorias.end(), c.catec,
                                          [](const auto& a, const QString& k) { return a.catec < k; });
        if (pos == categorias.end() || pos->catec != c.catec)
            categorias.insert(pos, c);
    }
}

} // namespace

std::vector<EstadoAnexoRgf1::Categoria> leCategoriasMg(db::Connection& atual, db::Connection* anterior)
{
    std::vector<EstadoAnexoRgf1::Categoria> categorias;
    leCategorias(atual, categorias);
    if (anterior)
        leCategorias(*anterior, categorias);
    return categorias;
}

LayoutEstadualRgf1 layoutMg()
{
    return {linhasMg, consultaMg, somasMg};
}

} // namespace volda::reports::pessoal::estados
