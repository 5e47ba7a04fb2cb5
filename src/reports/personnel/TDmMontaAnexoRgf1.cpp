/*
 * Decides where the rows, sums and queries of one annex run come from. With flag "S" they come
 * from the national layout data of the layout year, with another flag from the entity's state
 * court layout for its exercise. The entry points that build rows, sums or queries repeat one
 * dispatch: state layout first, then the national year, and nothing at all when neither exists. No
 * state is kept between calls, so the caller holds the run's data and the row container, adds the
 * rows first and applies the sums to that same container afterwards.
 */
#include "reports/personnel/TDmMontaAnexoRgf1.h"

#include <algorithm>

#include "platform/db/Statement.h"
#include "reports/annex/ExercicioLayout.h"
#include "reports/annex/LayoutsDados.h"
#include "reports/personnel/ConsultasAnexoRgf1.h"
#include "reports/personnel/LayoutsNacionaisRgf1.h"
#include "reports/personnel/estados/LayoutsEstaduais.h"

namespace volda::reports::pessoal {

namespace {

// 0 stands for "no national layout", both for a flag other than "S" and for an exercise without a
// layout year, so callers test a single value.
int anoNacional(const EstadoAnexoRgf1& estado)
{
    return estado.layoutStn == QStringLiteral("S") ? anexo::anoDoLayout(estado.anoExercicio) : 0;
}

// The state layout of a run with another flag, or null.
const estados::LayoutEstadualRgf1* layoutDoEstado(const EstadoAnexoRgf1& estado)
{
    // Flag "S" wins even when the state has a layout of its own. This and anoNacional therefore
    // exclude each other: a run gets a state layout or a national year, not both.
    if (estado.layoutStn == QStringLiteral("S"))
        return nullptr;
    return estados::layoutEstadual(estado.uf, estado.anoExercicio);
}

} // namespace

LayoutRgf1 layoutNacional(int ano)
{
    LayoutRgf1 l;
    // A section that is not found leaves its half of the layout empty instead of failing.
    if (const auto* despesa = anexo::secaoLayout(QStringLiteral("nacional"), QStringLiteral("pessoal"), ano))
        l.despesa = despesa->linhas;
    if (const auto* receita = anexo::secaoLayout(QStringLiteral("nacional"), QStringLiteral("pessoal-rcl"), ano))
        l.rcl = receita->linhas;
    return l;
}

Somas somasNacionais(int ano)
{
    const auto* s = anexo::secaoLayout(QStringLiteral("nacional"), QStringLiteral("pessoal"), ano);
    return s ? s->somas : Somas{};
}

anexo::ContextoLinhas contextoLinhas(const EstadoAnexoRgf1& estado, const QString& tipoRelatorio)
{
    anexo::ContextoLinhas ctx;
    ctx.mes = estado.mes;
    ctx.anoExercicio = estado.anoExercicio;
    ctx.layoutStn = estado.layoutStn;
    ctx.entidade = estado.entidade;
    ctx.tipoEntidade = estado.tipoEntidade;
    ctx.tipoRelatorio = tipoRelatorio;
    return ctx;
}

void adicionaLayout(const EstadoAnexoRgf1& estado, const LayoutRgf1& layout, LinhasAnexo& linhas)
{
    // The context goes in before each batch, so the expense rows are added under "DESPESA" and the
    // revenue rows under "RCL". Adding both after one setContexto would put them under the same
    // report type.
    linhas.setContexto(contextoLinhas(estado, QStringLiteral("DESPESA")));
    anexo::adicionaLinhas(linhas, layout.despesa);
    linhas.setContexto(contextoLinhas(estado, QStringLiteral("RCL")));
    anexo::adicionaLinhas(linhas, layout.rcl);
}

// ---------------------------------------------------------------- entry points

void ConsultaRgf1::vincula(db::Statement& st) const
{
    // A value whose name the text does not use is skipped, so one parameter list can serve query
    // variants that drop a condition.
    const QStringList nomes = st.parameterNames();
    for (const auto& [nome, valor] : parametros) {
        if (nomes.contains(nome))
            st.bind(nome, valor);
    }
}

bool TDmMontaAnexoRgf1::TemLayout(const EstadoAnexoRgf1& estado)
{
    return anoNacional(estado) != 0 || layoutDoEstado(estado) != nullptr;
}

QString TDmMontaAnexoRgf1::MotivoSemLayout(const EstadoAnexoRgf1& estado)
{
    // The empty text doubles as "there is a layout", so the result can be tested as well as shown.
    if (TemLayout(estado))
        return {};
    if (estado.layoutStn == QStringLiteral("S"))
        return QStringLiteral("Não há layout do Demonstrativo da Despesa com Pessoal para o exercício %1. "
                              "Nada foi calculado.")
            .arg(estado.anoExercicio);
    return estados::semLayoutEstadual(estado.uf, estado.anoExercicio);
}

void TDmMontaAnexoRgf1::SetLinhasRelatorio(const EstadoAnexoRgf1& estado, LinhasAnexo& linhas)
{
    if (const auto* l = layoutDoEstado(estado)) {
        l->linhas(estado, linhas);
        return;
    }
    // Without a layout the container stays untouched; MotivoSemLayout gives the reason to show.
    const int ano = anoNacional(estado);
    if (ano == 0)
        return;
    adicionaLayout(estado, layoutNacional(ano), linhas);
}

void TDmMontaAnexoRgf1::SetSomaLinhas(const EstadoAnexoRgf1& estado, LinhasAnexo& linhas)
{
    if (const auto* l = layoutDoEstado(estado)) {
        l->somas(estado, linhas);
        return;
    }
    const int ano = anoNacional(estado);
    if (ano == 0)
        return;
    aplicaSomas(linhas, somasNacionais(ano));
}

namespace {

// The four default rows of a path, captioned by `textos`.
template <typename Linha>
void linhasPadrao(const EstadoAnexoRgf1& estado, const char* const (&textos)[4], std::vector<Linha>& linhas)
{
    // Codes 1 to 4 follow the order of the texts, so reordering a caption array changes which code
    // a caption gets. The year stays at the "2021" that LinhaReducao starts with.
    for (int i = 0; i < 4; ++i) {
        Linha l;
        l.codigo = i + 1;
        l.descricao = QString::fromUtf8(textos[i]);
        l.entidade = estado.entidade;
        l.tipoEntidade = estado.tipoEntidade;
        l.layoutStn = estado.layoutStn;
        linhas.push_back(l);
    }
}

} // namespace

void TDmMontaAnexoRgf1::SetLinhasRelatorioTrajRetorno(const EstadoAnexoRgf1& estado,
                                                       std::vector<LinhaExcedente>& excedente,
                                                       std::vector<LinhaRetorno>& retorno)
{
    // Tests the layout year, not the exercise itself. The two caption sets differ only in the
    // Roman numerals of the rows they refer to.
    const bool em2024 = anexo::anoDoLayout(estado.anoExercicio) == 2024;
    static const char* const excedente2024[] = {" Limite Máximo (VII) (%) (LRF, art. 20)", " DTP em 2021 (X) (%)",
                                                " Excedente em 2021 (XI) = (X - VII) (%)",
                                                " Redutor anual (XII) = (0,10 x XI) (%)"};
    static const char* const excedenteAntes[] = {" Limite Máximo (IX) (%) (LRF, art. 20)", " DTP em 2021 (XII) (%)",
                                                 " Excedente em 2021 (XIII) = (XII - IX) (%)",
                                                 " Redutor anual (XIV) = (0,10 x XIII) (%)"};
    static const char* const retorno2024[] = {
        " RECEITA CORRENTE LÍQUIDA AJUSTADA PARA CÁLCULO DOS LIMITES DA DESPESA COM PESSOAL (V)",
        " DESPESA TOTAL COM PESSOAL - DTP (VI)", " % DTP (VI/V)", " LIMITE CONFORME ART. 15 DA LC 178/2021 (%)"};
    static const char* const retornoAntes[] = {
        " RECEITA CORRENTE LÍQUIDA AJUSTADA PARA CÁLCULO DOS LIMITES DA DESPESA COM PESSOAL (VII)",
        " DESPESA TOTAL COM PESSOAL - DTP (VIII)", " % DTP (VIII/VII)", " LIMITE CONFORME ART. 15 DA LC 178/2021 (%)"};
    // Each list is tested on its own and filled only when empty, so rows already loaded are kept,
    // even if there are fewer than four.
    if (excedente.empty())
        linhasPadrao(estado, em2024 ? excedente2024 : excedenteAntes, excedente);
    if (retorno.empty())
        linhasPadrao(estado, em2024 ? retorno2024 : retornoAntes, retorno);
}

QString TDmMontaAnexoRgf1::CADDESPESA(const QString& codigo, const QString&, const QString& exercicio)
{
    // An exercise or code that is not a number returns the code unchanged, as does a layout year
    // before 2021. With layout year 2021, row "16" reads code "6" and row "28" reads "25"; with
    // 2020 both keep their own code.
    bool ok = false;
    const int ano = anexo::anoDoLayout(exercicio.trimmed().toInt(&ok));
    if (!ok || ano < 2021)
        return codigo;
    const int c = codigo.trimmed().toInt(&ok);
    if (!ok)
        return codigo;
    switch (c) {
    case 6:
    case 16: return QStringLiteral("6");
    case 15: return QStringLiteral("7,8");
    case 28: return QStringLiteral("25");
    default: return codigo;
    }
}

std::optional<CodigosChave> TDmMontaAnexoRgf1::codigosChave(int anoExercicio)
{
    if (anexo::anoDoLayout(anoExercicio) == 0)
        return std::nullopt;
    CodigosChave c;
    // In 2019 the rows from the adjusted revenue on sit one code lower, 19 to 23 instead of 20 to
    // 24. The codes before them are the same in both cases.
    if (anoExercicio == 2019) {
        c.rclAjustada = 19;
        c.dtp = 20;
        c.limiteMaximo = 21;
        c.limitePrudencial = 22;
        c.limiteAlerta = 23;
    }
    return c;
}

ConsultaRgf1 TDmMontaAnexoRgf1::GetFiltro(const EstadoAnexoRgf1& estado, int codigoLinha, bool filtroAnoAtual,
                                          const QString& filtroAno, const QString& mesReferencia)
{
    if (const auto* l = layoutDoEstado(estado))
        return l->consulta(estado, codigoLinha, filtroAnoAtual, filtroAno, mesReferencia);
    // Without a layout the result is a query whose vazia() is true, which has to be checked before
    // a statement is made from it.
    const int ano = anoNacional(estado);
    if (ano == 0)
        return {};
    return consultaLinha(estado, ano, codigoLinha, filtroAnoAtual, filtroAno, mesReferencia);
}

ConsultaRgf1 TDmMontaAnexoRgf1::retornaRgfFiltro(int anoExercicio, const QString& mes)
{
    return consultaDetalhe(anoExercicio, mes);
}

} // namespace volda::reports::pessoal
