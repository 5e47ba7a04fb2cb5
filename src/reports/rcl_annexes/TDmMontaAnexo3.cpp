/*
 * Turns a row of the current net revenue annex into the SQL text that yields its monthly revenue
 * and its forecast; no query is run here. Account conditions sit in one table per layout year,
 * keyed by a row's index, and each entry holds variants chosen by current or previous exercise and
 * by state. GetFiltro finds the row's index in the national layout, filtrosDa compiles the variant
 * that applies into SQL fragments, and montaConsulta joins those into one query with :MES left to
 * bind. With a layout flag other than "S" the row, sum and query calls go to the estados
 * functions, for which namespace comum exposes the same building blocks.
 */
#include "reports/rcl_annexes/TDmMontaAnexo3.h"

#include <map>
#include <vector>

#include "reports/annex/Condicao.h"
#include "reports/annex/ExercicioLayout.h"
#include "reports/annex/LayoutsDados.h"
#include "reports/rcl_annexes/FiltrosComunsRcl.h"
#include "reports/rcl_annexes/estados/LayoutsRclEstados.h"

namespace volda::reports::rcl {

using anexo::compilaCondicao;
using anexo::usaTipoEntidade;

namespace {

// ---------------------------------------------------------------- conditions

// Which variant of a condition applies.
enum class Sel { Todos, Atual, Anterior, AtualNaoRS, RS, AtualOuNaoRS, RSAnterior, AnteriorNaoRS, NaoRSAtual, RSAtual, AnteriorSP, AnteriorPI };

struct Variante {
    Sel sel;
    // Goes into both the realised revenue and the forecast, while `r2` narrows the realised
    // revenue alone and `f` the forecast alone.
    const char* r;            // filtroReceita (nullptr: empty)
    const char* d = nullptr;  // deduction on X: nullptr = rewrite of R, "-" = nothing
    // Read, like `f`, when the query is built with comR2F, which GetFiltro sets for layout years
    // from 2021 on. An earlier year's table that used either field would see it ignored.
    const char* r2 = nullptr; // filtroReceita2
    const char* f = nullptr;  // filtroPrevisao
    bool exclusao = false;    // append exclusaoContribuicoes
};

using Conjunto = std::map<int, std::vector<Variante>>;

bool aplica(Sel sel, bool atual, const QString& uf)
{
    const bool rs = uf == QStringLiteral("RS");
    switch (sel) {
    case Sel::Todos: return true;
    case Sel::Atual: return atual;
    case Sel::Anterior: return !atual;
    case Sel::AtualNaoRS: return atual && !rs;
    case Sel::RS: return rs;
    // Exact complement of RSAnterior, so a row listing just these two has one applicable variant
    // whatever the state and exercise.
    case Sel::AtualOuNaoRS: return atual || !rs;
    case Sel::RSAnterior: return rs && !atual;
    case Sel::AnteriorNaoRS: return !atual && !rs;
    case Sel::NaoRSAtual: return !rs && atual;
    case Sel::RSAtual: return rs && atual;
    case Sel::AnteriorSP: return !atual && uf == QStringLiteral("SP");
    case Sel::AnteriorPI: return !atual && uf == QStringLiteral("PI");
    }
    return false;
}

// Texts shared by several years.
constexpr const char* k2020Cur5 = "11 & !1118.01.1 & !1118.02.3 & !1118.02.4 & !1118.01.4 & !1113.03.1 & !1113.03.4";
// Row 8 is the remainder of 13 once these codes are taken out. A code added here must also be
// excluded in k2020Cur8, or its revenue is counted in both rows.
constexpr const char* k2020Cur7 = "1321.00.1 | 1321.00.2 | 1321.00.3 | 1321.00.4 | 1321.00.5 | 1329.00.1";
constexpr const char* k2020Cur8 = "13 & !1321.00.1 & !1321.00.2 & !1321.00.3 & !1321.00.4 & !1321.00.5 & !1329.00.1";
constexpr const char* k2020Cur12 = "1718.01.2 | 1718.01.3 | 1718.01.4";
// The remainder of 17 after the current-exercise codes of rows 12 to 18. Moving a code between
// those rows leaves this text alone; adding or dropping one there has to be mirrored here.
constexpr const char* k2020Cur19 = "17 & !1718.01.2 & !1718.01.3 & !1718.01.4 & !1728.01.1 & !1728.01.2 & !1718.01.5 "
                                   "& !1718.06.1 & !1728.01.3 & !1758.01.1 & !1718.09.1";
constexpr const char* k2020Prev19 = "17 & !1718.01.2.1 & !1718.01.3.1 & !1718.01.4.1 & !1728.01.1.1 & !1728.01.2.1 "
                                    "& !1718.01.5.1 & !1718.06.1.1 & !1728.01.3.1 & !1758.01.1.1 & !1718.09.1.1";
constexpr const char* k2020_20 = "19 | 2___.__._.2 | 2___.__._.4 | 2___.__._.5 | 2___.__._.6 | 2___.__._.7 | 2___.__._.8";
constexpr const char* k2022Cur5 = "11 & !1112.50.0 & !1114.51.1 & !1114.51.2 & !1114.53.0 & !1112.53.0 & !1113.03.1 "
                                  "& !1113.03.4";
constexpr const char* k2022Cur7 = "1321.01 | 1321.02 | 1321.03 | 1321.04 | 1321.05 | 1329.99.9";
constexpr const char* k2022Cur8 = "13 & !1321.01 & !1321.02 & !1321.03 & !1321.04 & !1321.05 & !1329.99.9";
constexpr const char* k2022Cur12 = "1711.51.0 | 1711.51.1 | 1711.51.2 | 1711.51.3";
// Same remainder rule as k2020Cur19, with the codes that rows 12 to 18 use from 2022 on.
constexpr const char* k2022Cur19 = "17 & !1711.51.0 & !1711.51.1 & !1711.51.2 & !1711.51.3 & !1721.50.0 & !1721.51.0 "
                                   "& !1711.52.0 & !1719.51.0 & !1721.52.0 & !1751.50 & !1715.5";
constexpr const char* kIdx2Antigo = "1118.02.3 | 1118.02.4";
constexpr const char* kIdx2AntigoD = "1118.02.3 & !1118.02.4";

// Has no common condition: the realised revenue is limited by `r2` to 1118.01.1, while the
// forecast takes 1118.01.1 or 9110 through `f`. The deduction condition is spelled out because
// rewriting an empty `r` would give no account test. It works only in queries built with comR2F,
// since without it both filters are dropped.
const Variante k2021Idx1{Sel::Todos, nullptr, "1118.01.1", "1118.01.1", "1118.01.1 | 9110"};

// Base of the 2021, 2022 and 2023 tables, which copy it and replace entries. An edit here reaches
// those years for the rows they don't assign again: 9, 10, 11 and 23 come through unchanged as far
// as 2023.
Conjunto conjunto2020()
{
    return {
        {1, {{Sel::Todos, "1118.01.1"}}},
        {2, {{Sel::Todos, kIdx2Antigo, kIdx2AntigoD}}},
        {3, {{Sel::Todos, "1118.01.4"}}},
        {4, {{Sel::Todos, "1113.03.1 | 1113.03.4"}}},
        {5, {{Sel::Atual, k2020Cur5},
             {Sel::Anterior, "11 & !1118.01.1 & !1118.02.3 & !1118.02.4 & !1118.01.4 & !1113.03"}}},
        {6, {{Sel::Atual, "12 & !1218.03 & !1218.04"}, {Sel::Anterior, "12", nullptr, nullptr, nullptr, true}}},
        {7, {{Sel::Atual, k2020Cur7}, {Sel::Anterior, "(1321 | 1329) & !1321.00.6.1"}}},
        {8, {{Sel::Atual, k2020Cur8},
             {Sel::Anterior, "13 & !1321.00.1.1 & !1321.00.2.1 & !1321.00.3.1 & !1321.00.4.1 & !1321.00.5.1 & !1329"}}},
        {9, {{Sel::Todos, "14"}}},
        {10, {{Sel::Todos, "15"}}},
        {11, {{Sel::Todos, "16"}}},
        {12, {{Sel::Atual, k2020Cur12}, {Sel::Anterior, "1718.01.2.1 | 1718.01.3.1 | 1718.01.4.1"}}},
        {13, {{Sel::Atual, "1728.01.1"}, {Sel::Anterior, "1728.01.1.1"}}},
        {14, {{Sel::Atual, "1728.01.2"}, {Sel::Anterior, "1728.01.2.1"}}},
        {15, {{Sel::Atual, "1718.01.5"}, {Sel::Anterior, "1718.01.5.1"}}},
        {16, {{Sel::Atual, "1718.06.1"}, {Sel::Anterior, "1718.06.1.1"}}},
        {17, {{Sel::Atual, "1728.01.3"}, {Sel::Anterior, "1728.01.3.1"}}},
        {18, {{Sel::Atual, "1758.01.1 | 1718.09.1"}, {Sel::Anterior, "1758.01.1.1 | 1718.09.1.1"}}},
        {19, {{Sel::Atual, k2020Cur19}, {Sel::Anterior, k2020Prev19}}},
        {20, {{Sel::Todos, k2020_20}}},
        {21, {{Sel::Todos, "(1218.01 | 1218.02) & T8"}}},
        {22, {{Sel::Todos, "1990.03"}}},
        {23, {{Sel::Todos, "95 | 97", "-"}}},
        {24, {{Sel::Atual, "171 & COMPFR=3110"}, {Sel::Anterior, "1718.08"}}},
        {25, {{Sel::Todos, "171 & COMPFR=3120"}}},
    };
}

// Replaces rows 1, 5 and 24 and keeps the rest of 2020, including the split between current and
// previous exercise.
Conjunto conjunto2021()
{
    Conjunto c = conjunto2020();
    c[1] = {k2021Idx1};
    c[5] = {{Sel::Todos, k2020Cur5}};
    c[24] = {{Sel::Todos, "171 & COMPFR=3110"}};
    return c;
}

Conjunto conjunto2022()
{
    Conjunto c = conjunto2021();
    Variante rs1 = k2021Idx1;
    rs1.sel = Sel::RS;
    c[1] = {{Sel::AtualNaoRS, "1112.50.0"}, rs1, {Sel::Todos, "1118.01.1"}};
    c[2] = {{Sel::AtualNaoRS, "1114.51.1 | 1114.51.2"}, {Sel::Todos, kIdx2Antigo, kIdx2AntigoD}};
    c[3] = {{Sel::AtualNaoRS, "1112.53.0"}, {Sel::Todos, "1118.01.4"}};
    c[4] = {{Sel::Todos, "1113.03.1 | 1113.03.4"}};
    c[5] = {{Sel::AtualNaoRS, k2022Cur5}, {Sel::Todos, k2020Cur5}};
    c[6] = {{Sel::AtualNaoRS, "12"}, {Sel::Todos, "12 & !1218.03 & !1218.04"}};
    c[7] = {{Sel::AtualNaoRS, k2022Cur7}, {Sel::Todos, k2020Cur7}};
    c[8] = {{Sel::AtualNaoRS, k2022Cur8}, {Sel::Todos, k2020Cur8}};
    c[12] = {{Sel::AtualNaoRS, k2022Cur12}, {Sel::Todos, k2020Cur12}};
    c[13] = {{Sel::AtualNaoRS, "1721.50.0"}, {Sel::Todos, "1728.01.1"}};
    c[14] = {{Sel::AtualNaoRS, "1721.51.0"}, {Sel::Todos, "1728.01.2"}};
    c[15] = {{Sel::AtualNaoRS, "1711.52.0"}, {Sel::Todos, "1718.01.5"}};
    c[16] = {{Sel::AtualNaoRS, "1719.51.0"}, {Sel::Todos, "1718.06.1"}};
    c[17] = {{Sel::AtualNaoRS, "1721.52.0"}, {Sel::Todos, "1728.01.3"}};
    c[18] = {{Sel::AtualNaoRS, "1751.50 | 1715.5"}, {Sel::Todos, "1758.01.1 | 1718.09.1"}};
    c[19] = {{Sel::AtualNaoRS, k2022Cur19}, {Sel::Todos, k2020Cur19}};
    c[20] = {{Sel::AtualNaoRS, "19"}, {Sel::Todos, k2020_20}};
    c[21] = {{Sel::AtualNaoRS, "(1215.01 | 1215.03) & T8"}, {Sel::Todos, "(1218.01 | 1218.02) & T8"}};
    c[22] = {{Sel::AtualNaoRS, "1215.02 | 1215.50 | 1215.51 | 1999.03"}, {Sel::Todos, "1990.03"}};
    // The previous exercise gets the code -1 and the "-" deduction mark, so both the row's revenue
    // and its deductions are tied to that code.
    c[26] = {{Sel::NaoRSAtual, "1321.04"}, {Sel::RSAtual, "1321.00.4"}, {Sel::Todos, "-1", "-"}};
    return c;
}

// RS moves to the new codes one exercise later than the other states, so its previous exercise
// still needs the old ones. That matches conjunto2022, where RS reads the old codes in the current
// exercise. Rows with three variants split the cases into current, previous outside RS and
// previous in RS, without overlap.
Conjunto conjunto2023()
{
    Conjunto c = conjunto2022();
    Variante rs1 = k2021Idx1;
    rs1.sel = Sel::RSAnterior;
    c[1] = {{Sel::AtualOuNaoRS, "1112.50.0"}, rs1};
    c[2] = {{Sel::AtualOuNaoRS, "1114.51.1 | 1114.51.2"}, {Sel::RSAnterior, kIdx2Antigo, kIdx2AntigoD}};
    c[3] = {{Sel::AtualOuNaoRS, "1112.53.0"}, {Sel::RSAnterior, "1118.01.4"}};
    c[4] = {{Sel::Atual, "1113.03"}, {Sel::Anterior, "1113.03.1 | 1113.03.4"}};
    c[5] = {{Sel::Atual, "11 & !1112.50.0 & !1114.51.1 & !1114.51.2 & !1114.53.0 & !1112.53.0 & !1113.03"},
            {Sel::AnteriorNaoRS, k2022Cur5},
            {Sel::RSAnterior, k2020Cur5}};
    c[6] = {{Sel::AtualOuNaoRS, "12"}, {Sel::RSAnterior, "12 & !1218.03 & !1218.04"}};
    c[7] = {{Sel::AtualOuNaoRS, k2022Cur7}, {Sel::RSAnterior, k2020Cur7}};
    c[8] = {{Sel::AtualOuNaoRS, k2022Cur8}, {Sel::RSAnterior, k2020Cur8}};
    c[12] = {{Sel::Atual, "1711.51.0 | 1711.51.1 | 1711.51.2"},
             {Sel::AnteriorNaoRS, k2022Cur12},
             {Sel::RSAnterior, k2020Cur12}};
    c[13] = {{Sel::AtualOuNaoRS, "1721.50.0"}, {Sel::RSAnterior, "1728.01.1"}};
    c[14] = {{Sel::AtualOuNaoRS, "1721.51.0"}, {Sel::RSAnterior, "1728.01.2"}};
    c[15] = {{Sel::AtualOuNaoRS, "1711.52.0"}, {Sel::RSAnterior, "1718.01.5"}};
    c[16] = {{Sel::Atual, "-1"}, {Sel::AnteriorNaoRS, "1719.51.0"}, {Sel::RSAnterior, "1718.06.1"}};
    c[17] = {{Sel::AtualOuNaoRS, "1721.52.0"}, {Sel::RSAnterior, "1728.01.3"}};
    c[18] = {{Sel::AtualOuNaoRS, "1751.50 | 1715.5"}, {Sel::RSAnterior, "1758.01.1 | 1718.09.1"}};
    c[19] = {{Sel::Atual, "17 & !1711.51.1 & !1711.51.2 & !1721.50 & !1721.51 & !1711.52 & !1721.52 & !1751.50 & !1715"},
             {Sel::AnteriorNaoRS, k2022Cur19},
             {Sel::RSAnterior, k2020Cur19}};
    c[20] = {{Sel::AtualOuNaoRS, "19"}, {Sel::RSAnterior, k2020_20}};
    c[21] = {{Sel::Atual, "(1215.01 | 1215.02 | 1215.03 | 1215.50 | 1215.51) & T8"},
             {Sel::AnteriorNaoRS, "(1215.01 | 1215.03) & T8"},
             {Sel::RSAnterior, "(1218.01 | 1218.02) & T8"}};
    c[22] = {{Sel::Atual, "1999.03"},
             {Sel::AnteriorNaoRS, "1215.02 | 1215.50 | 1215.51 | 1999.03"},
             {Sel::RSAnterior, "1990.03"}};
    // Takes a 171 account when its source matches _.604% whatever its COMPFR, and otherwise only
    // with COMPFR 3120. From 2024 on the two halves are separate rows, 25 and 27.
    c[25] = {{Sel::Atual, "(171 & COMPFR=3120 & !FONTE=_.604%) | (171 & FONTE=_.604%)"},
             {Sel::Anterior, "171 & COMPFR=3120"}};
    c[26] = {{Sel::AtualOuNaoRS, "1321.04"}, {Sel::RSAnterior, "1321.00.4"}};
    return c;
}

// Written out in full instead of derived from 2023, so edits to earlier years don't reach it. One
// condition serves both exercises and all states.
Conjunto conjunto2024()
{
    return {
        {1, {{Sel::Todos, "1112.50"}}},
        {2, {{Sel::Todos, "1114.51.1 | 1114.51.2"}}},
        {3, {{Sel::Todos, "1112.53"}}},
        {4, {{Sel::Todos, "1113.03"}}},
        {5, {{Sel::Todos, "11 & !1112.50 & !1114.51.1 & !1114.51.2 & !1112.53.0 & !1113.03",
              "11 & !1112.50 & !1114.51.1 & !1114.51.2 & !1112.53 & !1113.03"}}},
        {6, {{Sel::Todos, "12"}}},
        {7, {{Sel::Todos, "1321.01 | 1321.02 | 1321.03 | 1321.04 | 1321.05 | 1329.99"}}},
        {8, {{Sel::Todos, "13 & !1321.01 & !1321.02 & !1321.03 & !1321.04 & !1321.05 & !1329.99"}}},
        {9, {{Sel::Todos, "14"}}},
        {10, {{Sel::Todos, "15"}}},
        {11, {{Sel::Todos, "16"}}},
        {12, {{Sel::Todos, "1711.51.1 | 1711.51.2"}}},
        {13, {{Sel::Todos, "1721.50"}}},
        {14, {{Sel::Todos, "1721.51"}}},
        {15, {{Sel::Todos, "1711.52"}}},
        {17, {{Sel::Todos, "1721.52"}}},
        {18, {{Sel::Todos, "1751.50 | 1715"}}},
        {19, {{Sel::Todos, "17 & !1711.51.1 & !1711.51.2 & !1721.50 & !1721.51 & !1711.52 & !1721.52 & !1751.50 & !1715"}}},
        {20, {{Sel::Todos, "19"}}},
        {21, {{Sel::Todos, "(1215.01 | 1215.02 | 1215.03 | 1215.50 | 1215.51) & T8"}}},
        {22, {{Sel::Todos, "1999.03"}}},
        {23, {{Sel::Todos, "95 | 97", "-"}}},
        {24, {{Sel::Todos, "171 & COMPFR=3110"}}},
        {25, {{Sel::Todos, "171 & COMPFR=3120 & !FONTE=_.604%"}}},
        {26, {{Sel::Todos, "1321.04"}}},
        {27, {{Sel::Todos, "171 & FONTE=_.604%"}}},
        {28, {{Sel::Todos, "-1", "-"}}},
    };
}

// 2019: conditions by row code.
Conjunto conjunto2019()
{
    // Differs from k2020Prev19 in its last exclusion, 1758.01.2 in place of 1718.09.1.1, because
    // row 22 takes 1758.01.2 in the previous exercise. The two have to change together.
    const char* prev23 = "17 & !1718.01.2.1 & !1718.01.3.1 & !1718.01.4.1 & !1728.01.1.1 & !1728.01.2.1 & !1718.01.5.1 "
                         "& !1718.06.1.1 & !1728.01.3.1 & !1758.01.1.1 & !1758.01.2";
    return {
        {3, {{Sel::Todos, "1118.01.1"}}},
        {4, {{Sel::Todos, kIdx2Antigo, kIdx2AntigoD}}},
        {5, {{Sel::Todos, "1118.01.4"}}},
        {6, {{Sel::Todos, "1113.03.1 | 1113.03.4"}}},
        {7, {{Sel::Todos, "11 & !1118.01.1 & !1118.02.3 & !1118.02.4 & !1118.01.4 & !1113.03"}}},
        {8, {{Sel::Atual, "12", nullptr, nullptr, nullptr, true}, {Sel::Anterior, "12"}}},
        {10, {{Sel::Todos, "(1321 | 1329) & !1321.00.6.1"}}},
        {11, {{Sel::Todos, "13 & !1321.00.1.1 & !1321.00.2.1 & !1321.00.3.1 & !1321.00.4.1 & !1321.00.5.1 & !1329"}}},
        {12, {{Sel::Todos, "14"}}},
        {13, {{Sel::Todos, "15"}}},
        {14, {{Sel::Todos, "16"}}},
        {16, {{Sel::Todos, "1718.01.2.1 | 1718.01.3.1 | 1718.01.4.1"}}},
        {17, {{Sel::Todos, "1728.01.1.1"}}},
        {18, {{Sel::Todos, "1728.01.2.1"}}},
        {19, {{Sel::Todos, "1718.01.5.1"}}},
        {20, {{Sel::Todos, "1718.06.1.1"}}},
        {21, {{Sel::Todos, "1728.01.3.1"}}},
        {22, {{Sel::Atual, "1758.01.1.1 | 1718.09.1.1"}, {Sel::Anterior, "1758.01.1.1 | 1758.01.2"}}},
        {23, {{Sel::Atual, k2020Prev19}, {Sel::Anterior, prev23}}},
        {24, {{Sel::Todos, k2020_20}}},
        {26, {{Sel::Atual, "(1218.01 | 1218.02) & T8"},
              {Sel::AnteriorSP, "(1210.04.2 | 1210.04.3 | 1210.04.4 | 1210.04.6 | 1210.04.7 | 1210.04.8) & T8"},
              {Sel::Anterior, "(1210.04.2.1 | 1210.04.3.1 | 1210.04.4.1 | 1210.04.6.1 | 1210.04.7.1 | 1210.04.8.1) & T8"}}},
        {27, {{Sel::AnteriorPI, "1990.03.1.1 | (12 & CF)"}, {Sel::Todos, "1990.03"}}},
        {28, {{Sel::Todos, "95 | 97", "-"}}},
    };
}

// ---------------------------------------------------------------- selection

// The national year whose tables serve the exercise (0: none).
int anoNacional(const ContextoMontagem& ctx)
{
    return ctx.layoutStn == QStringLiteral("S") ? anexo::anoDoLayout(ctx.anoExercicio) : 0;
}

// The national rows and sums of the exercise.
const anexo::SecaoLayout* secaoNacional(const ContextoMontagem& ctx)
{
    const int ano = anoNacional(ctx);
    return ano == 0 ? nullptr : anexo::secaoLayout(QStringLiteral("nacional"), QStringLiteral("rcl"), ano);
}

// The tables are built once, on the first call, and kept for the life of the program. A year
// without a table gets the static empty set, so the returned reference stays valid in that case
// too.
const Conjunto& conjuntoDe(int ano)
{
    static const std::map<int, Conjunto> conjuntos = {
        {2019, conjunto2019()}, {2020, conjunto2020()}, {2021, conjunto2021()},
        {2022, conjunto2022()}, {2023, conjunto2023()}, {2024, conjunto2024()},
    };
    static const Conjunto vazio;
    const auto it = conjuntos.find(ano);
    return it == conjuntos.end() ? vazio : it->second;
}

// Filter texts of one row, as the query pieces read them. The deductions'
// forecast takes `deducao` unless `previsaoDeducao` is set.
struct Filtros {
    // `receita`, `receita2`, `previsao` and the deduction texts are either empty or begin with
    // AND, so they can follow a WHERE that already holds the EXTRA test. `juncao` is a join clause
    // and has to go before that WHERE.
    QString receita, receita2, previsao, deducao, juncao;
    QString previsaoDeducao;
};

// Limits deduction postings to accounts beginning with 9, leaving out 999, 95 and 97. The accounts
// 95 and 97 are the revenue of a row of their own, so admitting them here as well would count them
// twice.
const QString kPrefixoDeducao = QStringLiteral(
    " AND (Y.CODRE LIKE '9%') AND (Y.CODRE NOT LIKE '999%') AND (Y.CODRE NOT LIKE '95%') AND (Y.CODRE NOT LIKE '97%') ");
const QString kJuncaoPrevidencia = QStringLiteral("INNER JOIN TABEMPRESA T ON T.EMPRESA = Y.EMPRESA ");

// A null expression gives an empty text, which adds no restriction. The compiled text lands
// straight after AND, so an expression with | depends on compilaCondicao grouping its
// alternatives.
QString condicao(const char* expr, const QString& alias)
{
    return expr ? QStringLiteral(" AND ") + compilaCondicao(QString::fromUtf8(expr), alias) + u' ' : QString();
}

// Moves a fragment from alias Y to alias X by plain text replacement, e.g. Y.EMPRESA becomes
// X.EMPRESA. Every "Y." in the text changes, so fragments passed here must not contain it for
// another purpose, such as the end of a longer alias.
QString paraX(QString texto)
{
    return texto.replace(QStringLiteral("Y."), QStringLiteral("X."));
}

// Looks up the row's entry and compiles its first applicable variant. `atual` picks between the
// codes of the current and the previous exercise, while `ano` stays the layout year in both cases.
Filtros filtrosDa(const ContextoMontagem& ctx, int ano, int indice, bool atual)
{
    Filtros f;
    const Conjunto& c = conjuntoDe(ano);
    const auto it = c.find(indice);
    if (it == c.end())
        return f;
    for (const Variante& v : it->second) {
        if (!aplica(v.sel, atual, ctx.uf))
            continue;
        // Has to be filled, along with the exclusion below, before the deduction text, which is
        // rewritten from it.
        f.receita = condicao(v.r, QStringLiteral("Y"));
        f.receita2 = condicao(v.r2, QStringLiteral("Y"));
        f.previsao = condicao(v.f, QStringLiteral("Y"));
        if (v.exclusao)
            f.receita += ctx.exclusaoContribuicoes;
        // LIKE without a wildcard matches just the literal code -1, which is how the deduction
        // part of the query is switched off for such a row.
        if (v.d && QString::fromLatin1(v.d) == QStringLiteral("-")) {
            f.deducao = QStringLiteral(" AND (X.CODRE LIKE '-1') ");
            // The row's accounts are deduction accounts themselves (the
            // FUNDEB's): their forecast is the deductions' forecast.
            f.previsaoDeducao = f.receita;
        } else {
            // Two tests on two accounts: the prefix checks the posting's own account Y, the rest
            // checks the account X it deducts from. For a row with "14" and no `d`, that means
            // deduction postings against the accounts that "14" selects.
            f.deducao = kPrefixoDeducao + (v.d ? condicao(v.d, QStringLiteral("X")) : paraX(f.receita));
            // The rewrite of `receita` already carries the exclusion, but a deduction condition
            // given in `d` does not, so it is added here.
            if (v.d && v.exclusao)
                f.deducao += paraX(ctx.exclusaoContribuicoes);
        }
        // A T8 condition tests the entity's type, which needs the join to TABEMPRESA. Either text
        // can be the one that uses it, so both are checked.
        const bool t8 = (v.r && usaTipoEntidade(QString::fromUtf8(v.r))) || (v.d && usaTipoEntidade(QString::fromUtf8(v.d)));
        if (t8)
            f.juncao = kJuncaoPrevidencia;
        return f;
    }
    return f;
}

// Result of the query: one line per month with VALOR, and one line with an empty MES that carries
// VALOR_DOTACAO. `filtroAno` is pasted in as the operator between the posting's month and :MES, so
// it must be a valid SQL comparison; with month 04, "<=" covers January to April and ">=" April to
// December.
QString montaConsulta(const Filtros& f, const QString& filtroAno, bool comR2F, bool comPrevisaoDeducoes)
{
    const QString receita2 = comR2F ? f.receita2 : QString();
    const QString previsao = comR2F ? f.previsao : QString();
    QString sql;
    // Realised revenue by month. The month is padded to two digits: 3 becomes "003" and then "03",
    // 12 becomes "0012" and then "12".
    sql += QStringLiteral("WITH RECURSIVE PREVISAO_RECEITA AS (SELECT right('00'||EXTRACT(MONTH FROM Z.DTLAN),2) AS MES, "
                          "SUM(Z.VAREC) AS VALOR, 0 AS VALOR_DOTACAO FROM RECEIT Z INNER JOIN RECDIS Y ON Y.FICHA = Z.FICHA ")
        + f.juncao + QStringLiteral("WHERE Y.EXTRA = 'N' ") + f.receita + receita2
        + QStringLiteral(" AND EXTRACT(MONTH FROM Z.DTLAN) ") + filtroAno + QStringLiteral(" :MES GROUP BY 1 ");
    // Deductions by month: Y is the posting's own account and X the one named in FICHADEDUZ, whose
    // row receives the amount. VAREC is added with the sign it is stored with; nothing is
    // subtracted here.
    sql += QStringLiteral("UNION ALL SELECT right('00'||EXTRACT(MONTH FROM Z.DTLAN),2) AS MES, SUM(Z.VAREC) as VALOR, "
                          "0 AS VALOR_DOTACAO FROM RECEIT Z INNER JOIN RECDIS Y ON Y.FICHA = Z.FICHA "
                          "INNER JOIN RECDIS X ON X.FICHA = Z.FICHADEDUZ ")
        + f.juncao + QStringLiteral("WHERE Y.EXTRA = 'N' ") + f.deducao
        + QStringLiteral(" AND EXTRACT(MONTH FROM Z.DTLAN) ") + filtroAno + QStringLiteral(" :MES GROUP BY 1 ");
    // Forecast per account: TOTOR plus the RECALP changes up to :MES, whichever operator
    // `filtroAno` holds. The inner COALESCE matters because an account without changes sums to
    // NULL, which would wipe out TOTOR. With 1000 in TOTOR and changes of 200 and -50 the result
    // is 1150; with no changes it stays 1000.
    sql += QStringLiteral("UNION ALL SELECT '' AS MES, 0 AS VALOR, COALESCE(SUM(Y.TOTOR) + COALESCE((SELECT SUM(Z.VALOR) "
                          "FROM RECALP Z INNER JOIN RECDIS X ON X.FICHA = Z.FICHA ")
        + paraX(f.juncao) + QStringLiteral("WHERE X.EXTRA = 'N' ") + paraX(f.receita)
        + QStringLiteral(" AND EXTRACT(MONTH FROM Z.DTLAN) <= :MES AND Y.FICHA = Z.FICHA), 0), 0) as VALOR_DOTACAO "
                         "FROM RECDIS Y ")
        + f.juncao + QStringLiteral("WHERE Y.EXTRA = 'N' ") + f.receita + previsao + QStringLiteral("GROUP BY Y.FICHA ");
    if (comPrevisaoDeducoes) {
        // In this part X is RECORC_DEDUCOES, no longer a RECDIS account as in the deductions
        // above. The COMPFR_STN and FONTE_STN tests are therefore moved to Y, the RECDIS account
        // found through CODRE_REF, while tests on X.CODRE stay as they are.
        QString d = f.previsaoDeducao.isEmpty() ? f.deducao : f.previsaoDeducao;
        d.replace(QStringLiteral("X.COMPFR_STN"), QStringLiteral("Y.COMPFR_STN"));
        d.replace(QStringLiteral("X.FONTE_STN"), QStringLiteral("Y.FONTE_STN"));
        sql += QStringLiteral("UNION ALL SELECT '' AS MES, 0 AS VALOR, SUM(X.VALOR) AS VALOR_DOTACAO "
                              "FROM RECORC_DEDUCOES X INNER JOIN RECDIS Y ON Y.CODRE = X.CODRE_REF ")
            + f.juncao + QStringLiteral("WHERE Y.EXTRA = 'N' ") + d + QStringLiteral("GROUP BY 1 ");
    }
    // Folds the parts together. Forecast lines carry an empty MES and zero VALOR, so they gather
    // in their own group and leave the monthly sums untouched.
    sql += QStringLiteral(") SELECT MES, SUM(VALOR) AS VALOR , SUM(VALOR_DOTACAO) AS VALOR_DOTACAO FROM PREVISAO_RECEITA "
                          "GROUP BY 1 ");
    return sql;
}

bool estadual(const ContextoMontagem& ctx)
{
    return ctx.layoutStn != QStringLiteral("S");
}

} // namespace

namespace comum {

// The caller names the table's year itself, because anoNacional gives 0 for any layout flag other
// than "S". `previsaoDeducao` is not passed on, as consultaComPrevisao leaves out the only part
// that reads it.
FiltrosLinha filtrosComuns(const ContextoMontagem& ctx, int ano, int indice, bool atual)
{
    const Filtros f = filtrosDa(ctx, ano, indice, atual);
    return {f.receita, f.receita2, f.previsao, f.deducao, f.juncao};
}

// `filtroAno` goes into the SQL unchanged here, without the reduction to ">=" or "<=" that
// GetFiltro applies.
QString consultaComPrevisao(const FiltrosLinha& f, const QString& filtroAno, bool comR2F)
{
    return montaConsulta({f.receita, f.receita2, f.previsao, f.deducao, f.juncao}, filtroAno, comR2F, false);
}

const QString& prefixoDeducao()
{
    return kPrefixoDeducao;
}

const QString& juncaoPrevidencia()
{
    return kJuncaoPrevidencia;
}

// Gives other layouts the same alias rewrite that the deduction conditions use here, with the same
// limits on the text.
QString paraAliasX(const QString& texto)
{
    return paraX(texto);
}

} // namespace comum

bool TDmMontaAnexo3::TemLayout(const ContextoMontagem& ctx)
{
    if (estadual(ctx))
        return estados::temLayout(ctx);
    return anoNacional(ctx) != 0;
}

// For the national layout this is the same test as TemLayout, since rows and conditions are chosen
// by one year. The state layouts answer the two questions separately.
bool TDmMontaAnexo3::TemConsultas(const ContextoMontagem& ctx)
{
    if (estadual(ctx))
        return estados::temConsultas(ctx);
    return anoNacional(ctx) != 0;
}

void TDmMontaAnexo3::SetLinhasRelatorio(const ContextoMontagem& ctx, LinhasAnexo& linhas)
{
    if (estadual(ctx))
        return estados::linhas(ctx, linhas);
    anexo::adicionaLinhas(linhas, secaoNacional(ctx));
}

// Reads the same section as SetLinhasRelatorio, which keeps the sums and the rows on one layout
// year.
void TDmMontaAnexo3::SetSomaLinhas(const ContextoMontagem& ctx, LinhasAnexo& linhas)
{
    if (estadual(ctx))
        return estados::somas(ctx, linhas);
    anexo::aplicaSomas(linhas, secaoNacional(ctx));
}

// Gives the query of one row, or nullopt when the exercise has no national year. `filtroAnoAtual`
// selects which exercise's codes apply and `filtroAno` which side of :MES is summed; the two are
// independent, so the caller has to pass a pair that fits the database it will query.
std::optional<ConsultaLinha> TDmMontaAnexo3::GetFiltro(const ContextoMontagem& ctx, int codigoLinha, bool filtroAnoAtual,
                                                       const QString& filtroAno)
{
    if (estadual(ctx))
        return estados::consulta(ctx, codigoLinha, filtroAnoAtual, filtroAno);
    const int ano = anoNacional(ctx);
    if (ano == 0)
        return std::nullopt;
    int indice = 0;
    // Translates the row code into the key of the condition table, looking at rows of type SQL
    // only. The zero-year test above must come first, because secaoNacional returns null in that
    // case and is dereferenced here.
    for (const LinhaLayout& l : secaoNacional(ctx)->linhas) {
        if (l.codigo == codigoLinha && QString::fromLatin1(l.tipo) == QStringLiteral("SQL"))
            indice = l.indice;
    }
    const Filtros f = filtrosDa(ctx, ano, indice, filtroAnoAtual);
    // Reduces the argument to one of two operators: ">=" stays and any other text, an empty one
    // included, becomes "<=". The caller's text itself never reaches the SQL.
    const QString comparacao = filtroAno == QStringLiteral(">=") ? QStringLiteral(">=") : QStringLiteral("<=");
    // The separate realised and forecast conditions take effect from layout year 2021, the
    // forecast of deductions from 2024.
    return ConsultaLinha{montaConsulta(f, comparacao, ano >= 2021, ano >= 2024)};
}

int TDmMontaAnexo3::IndiceRestos(const ContextoMontagem& ctx)
{
    if (estadual(ctx))
        return estados::indiceRestos(ctx);
    // Equal to the initial value of m_indiceRestos in TDM_RREO_ANEXO3; keep the two in step.
    return 28;
}

// One query for all the accounts of the computation, listed posting by posting, for checking a
// single month: it compares with = :MES where the row queries take a range. It depends on the year
// alone, not on the layout flag, and is empty when the layout year is below 2019.
QString TDmMontaAnexo3::retornaRclFiltro(int anoExercicio)
{
    const char* conjunto = nullptr;
    const int ano = anexo::anoDoLayout(anoExercicio);
    // The two sets differ in one code: 1990.03 up to 2021 and 1999.03 from 2022 on.
    if (ano >= 2019 && ano <= 2021)
        conjunto = "11 | 12 | 13 | 14 | 15 | 16 | 17 | 19 | 2___.__._.2 | 2___.__._.4 | 2___.__._.5 | 2___.__._.6 "
                   "| 2___.__._.7 | 2___.__._.8 | 1990.03 | 95 | 97";
    else if (ano >= 2022)
        conjunto = "11 | 12 | 13 | 14 | 15 | 16 | 17 | 19 | 2___.__._.2 | 2___.__._.4 | 2___.__._.5 | 2___.__._.6 "
                   "| 2___.__._.7 | 2___.__._.8 | 1999.03 | 95 | 97";
    if (!conjunto)
        return {};
    // Compiled once per alias: RR tests the posting's own account, X the account a deduction
    // posting refers to. The second half of the query still reports RR's code and name, so a
    // deduction appears under its own account.
    const QString rr = compilaCondicao(QString::fromLatin1(conjunto), QStringLiteral("RR"));
    const QString x = compilaCondicao(QString::fromLatin1(conjunto), QStringLiteral("X"));
    return QStringLiteral("WITH RECURSIVE RECEITA AS( SELECT R.NLANC, RR.CODRE, RR.FICHA, RT.NOMRE, SUM(R.VAREC) AS REALIZADA "
                          "FROM RECEIT R INNER JOIN RECDIS RR ON RR.FICHA = R.FICHA INNER JOIN RECTAB RT ON RR.codre = RT.CODRE "
                          "INNER JOIN TABEMPRESA T ON T.EMPRESA = RR.EMPRESA WHERE RR.EXTRA = 'N' AND ")
        + rr
        + QStringLiteral(" AND EXTRACT(MONTH FROM R.DTLAN) = :MES GROUP BY 1, 2, 3, 4 "
                         "UNION ALL SELECT R.NLANC, RR.CODRE, RR.FICHA, RT.NOMRE, SUM(R.VAREC) AS REALIZADA FROM RECEIT R "
                         "INNER JOIN RECDIS RR ON RR.FICHA = R.FICHA INNER JOIN RECDIS X ON X.FICHA = R.FICHADEDUZ "
                         "INNER JOIN RECTAB RT ON RR.CODRE = RT.CODRE INNER JOIN TABEMPRESA T ON T.EMPRESA = RR.EMPRESA "
                         "WHERE RR.EXTRA = 'N' AND ")
        + x
        + QStringLiteral(" AND EXTRACT(MONTH FROM R.DTLAN) = :MES GROUP BY 1, 2, 3, 4) "
                         "SELECT NLANC, CODRE, FICHA, NOMRE, SUM(REALIZADA) REALIZADA FROM RECEITA GROUP BY 1, 2, 3, 4");
}

} // namespace volda::reports::rcl
