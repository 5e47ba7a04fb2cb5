#include "reports/personnel/estados/LayoutsEstaduais.h"

#include "platform/db/MemTable.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "reports/annex/ExercicioLayout.h"
#include "reports/annex/LayoutsDados.h"
#include "reports/personnel/LayoutsNacionaisRgf1.h"
#include "reports/personnel/estados/CondicoesArquivo.h"
#include "reports/personnel/estados/LayoutsRsSp.h"
#include "reports/rcl_annexes/XmlForFiles.h"

namespace volda::reports::pessoal::estados {

namespace {

// The run's switches and link lists the condition records may name: RO's
// deductions (PARAMSTN) and PACS links of 2018, PI's health programme
// links of the current and the previous exercise.
ValoresCondicao valores(const EstadoAnexoRgf1& e)
{
    auto ligado = [](const QString& chave) { return chave.trimmed().toUpper() == QStringLiteral("S"); };
    ValoresCondicao v;
    v.chaves = {{QStringLiteral("irrf"), ligado(e.irrf)},
                {QStringLiteral("pacs"), ligado(e.pacs)},
                {QStringLiteral("verbas"), ligado(e.verbas)},
                {QStringLiteral("pacs-receita"), e.pacsReDesp.trimmed().toUpper() == QStringLiteral("R")}};
    v.listas = {{QStringLiteral("vinculos-pacs-2018"), e.vinculosPacs2018},
                {QStringLiteral("vinculos-saude"), e.vinculosPiNovo},
                {QStringLiteral("vinculos-saude-anterior"), e.vinculosPiAntigo}};
    return v;
}

ConsultaRgf1 consultaArquivo(const EstadoAnexoRgf1& e, int codigo, bool atual, const QString& filtroAno,
                             const QString& mes)
{
    return consultaDoArquivo(e, codigo, atual, filtroAno, mes, valores(e));
}

// Rows, sums and conditions from the state's data file.
LayoutEstadualRgf1 doArquivo()
{
    return {[](const EstadoAnexoRgf1& e, LinhasAnexo& linhas) { linhasDoArquivo(e, linhas); }, consultaArquivo,
            [](const EstadoAnexoRgf1& e, LinhasAnexo& linhas) { somasDoArquivo(e, linhas); }};
}

// TO keeps the national rows and sums; its conditions are its data file.
LayoutEstadualRgf1 to(int anoNacional)
{
    return {[anoNacional](const EstadoAnexoRgf1& e, LinhasAnexo& linhas) {
                adicionaLayout(e, layoutNacional(anoNacional), linhas);
            },
            consultaArquivo, [](const EstadoAnexoRgf1&, LinhasAnexo& linhas) { aplicaSomas(linhas, somasNacionais(2021)); }};
}

const std::vector<EntradaLayoutEstadual>& tabela()
{
    static const std::vector<EntradaLayoutEstadual> t = [] {
        std::vector<EntradaLayoutEstadual> todas = {
            {"MG", 2023, 2024, layoutMg()}, {"TO", 2022, 2022, to(2022)}, {"TO", 2023, 2024, to(2023)}};
        const auto rsSp = layoutsRsSp();
        todas.insert(todas.end(), rsSp.begin(), rsSp.end());
        return todas;
    }();
    return t;
}

// CONTAS of the first row of a stored link list: the links (group and
// code written together) separated by ";". Empty when the list is missing.
QStringList vinculosArmazenados(rcl::XmlForFiles& xml, const char* nome, bool anterior)
{
    db::MemTable t;
    if (!xml.CarregaXML(t, QString::fromLatin1(nome), anterior) || t.rowCount() == 0
        || t.columnIndex(QStringLiteral("CONTAS")) < 0)
        return {};
    QStringList vinculos;
    for (const QString& v : t.value(0, QStringLiteral("CONTAS")).toString().split(u';')) {
        if (!v.trimmed().isEmpty())
            vinculos << v.trimmed();
    }
    return vinculos;
}

} // namespace

void linhasDoArquivo(const EstadoAnexoRgf1& e, LinhasAnexo& linhas, const QString& variante)
{
    LayoutRgf1 l;
    if (const auto* d = anexo::secaoLayout(e.uf.trimmed().toUpper(), QStringLiteral("pessoal"), e.anoExercicio, variante))
        l.despesa = d->linhas;
    if (const auto* r = anexo::secaoLayout(e.uf.trimmed().toUpper(), QStringLiteral("pessoal-rcl"), e.anoExercicio, variante))
        l.rcl = r->linhas;
    adicionaLayout(e, l, linhas);
}

void somasDoArquivo(const EstadoAnexoRgf1& e, LinhasAnexo& linhas, const QString& variante)
{
    anexo::aplicaSomas(linhas, anexo::secaoLayout(e.uf.trimmed().toUpper(), QStringLiteral("pessoal"), e.anoExercicio, variante));
}

QString preparaEstado(EstadoAnexoRgf1& e, db::Connection& atual, db::Connection* anterior)
{
    const QString uf = e.uf.trimmed().toUpper();
    rcl::XmlForFiles xml(atual, [anterior] { return anterior; });
    if (uf == QStringLiteral("MG")) {
        e.categorias = leCategoriasMg(atual, anterior);
    } else if (uf == QStringLiteral("RO")) {
        {
            db::Transaction tr(atual, db::Transaction::Mode::ReadOnly);
            db::Statement st(tr, QStringLiteral("select IRRF, PACS, PACS_RE_DESP from PARAMSTN"));
            st.open();
            if (st.next()) {
                e.irrf = st.text(0).trimmed();
                e.pacs = st.text(1).trimmed();
                e.pacsReDesp = st.text(2).trimmed();
            }
        }
        if (e.pacs == QStringLiteral("S") && anterior && e.anoExercicio == 2019)
            e.vinculosPacs2018 = vinculosArmazenados(xml, "DESPSA_PESSOAL_RO.XML", true);
    } else if (uf == QStringLiteral("PI")) {
        bool existe = false;
        {
            db::Transaction tr(atual, db::Transaction::Mode::ReadOnly);
            db::Statement st(tr, QStringLiteral("select arquivo from xmlforfiles where nomearquivo = "
                                                "'DESPSA_PESSOAL_PI.XML'"));
            st.open();
            existe = st.next();
        }
        if (!existe)
            return QStringLiteral("Por favor, informar os vinculos (Grupo e Código) do PAC/PSF para a geração do "
                                  "layout do Piauí no ANEXO III - RREO e ANEXO I - RGF");
        e.vinculosPiNovo = vinculosArmazenados(xml, "DESPSA_PESSOAL_PI.XML", false);
        if (anterior) {
            // Last year's list of this state; the RO-named one is what
            // earlier versions read there.
            e.vinculosPiAntigo = vinculosArmazenados(xml, "DESPSA_PESSOAL_PI.XML", true);
            if (e.vinculosPiAntigo.isEmpty())
                e.vinculosPiAntigo = vinculosArmazenados(xml, "DESPSA_PESSOAL_RO.XML", true);
        }
    }
    return {};
}

const LayoutEstadualRgf1* layoutEstadual(const QString& uf, int anoExercicio)
{
    const QString estado = uf.trimmed().toUpper();
    const int ano = anexo::anoDoLayout(anoExercicio);
    for (const EntradaLayoutEstadual& e : tabela()) {
        if (estado == QLatin1String(e.uf) && ano >= e.anoDe && ano <= e.anoAte)
            return &e.layout;
    }
    // Any other state is served whole by its data file when the file has
    // the exercise's rows and conditions (GO, RO, MA, PI).
    static const LayoutEstadualRgf1 arquivo = doArquivo();
    if (anexo::secaoLayout(estado, QStringLiteral("pessoal"), anoExercicio)
        && anexo::secaoLayout(estado, QStringLiteral("pessoal-condicoes"), anoExercicio))
        return &arquivo;
    return nullptr;
}

QString verificaCondicoesEstado(const QString& uf)
{
    if (uf == QStringLiteral("SP"))
        return verificaCondicoesSp();
    if (uf == QStringLiteral("RS"))
        return verificaCondicoesRs();
    return verificaCondicoes(uf, valores({}), {formaCondicao()});
}

QString semLayoutEstadual(const QString& uf, int anoExercicio)
{
    const QString estado = uf.trimmed().toUpper();
    if (estado.isEmpty())
        return QStringLiteral("O estado da entidade não está informado, e o layout do Demonstrativo da Despesa com "
                              "Pessoal escolhido é o do Tribunal de Contas do estado. Nada foi calculado.");
    return QStringLiteral("Não há layout do Tribunal de Contas de %1 para o Demonstrativo da Despesa com Pessoal do "
                          "exercício %2. Nada foi calculado.")
        .arg(estado)
        .arg(anoExercicio);
}

} // namespace volda::reports::pessoal::estados
