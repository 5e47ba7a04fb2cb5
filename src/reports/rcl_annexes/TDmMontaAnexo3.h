#pragma once

#include <optional>

#include <QString>

#include "reports/annex/LinhasAnexo.h"

namespace volda::reports::rcl {

// The annex engine's names as this annex's code uses them.
using anexo::adicionaLinhas;
using anexo::achaLinha;
using anexo::codigosMesesJanela;
using anexo::ContextoLinhas;
using anexo::insereDepois;
using anexo::Layout;
using anexo::LinhaAnexo;
using anexo::LinhaLayout;
using anexo::LinhasAnexo;
using anexo::mesValido;
using anexo::removeLinhas;

// The run a layout is chosen for (what the computation hands the builder).
struct ContextoMontagem {
    int anoExercicio = 0;
    QString layoutStn = QStringLiteral("S");
    QString uf;
    // Appended to the contribution conditions of 2019 to 2021; emptied for
    // entities of RO that count the contributions.
    QString exclusaoContribuicoes =
        QStringLiteral(" AND (Y.CODRE NOT LIKE '1218.03%') AND (Y.CODRE NOT LIKE '1218.04%') ");
    // State layouts (flag other than "S"), from PARAMSTN and the stored
    // link lists: RO counts the IRRF and the PACS/PSF revenue (from the
    // expense when pacsReDespRO is "D"); PI its health programmes. The
    // filters are SQL on the revenue account Y, empty when no list exists.
    QString irrfRO;
    QString pacsRO;
    QString pacsReDespRO;
    QString filtroPacsRO;
    QString filtroPacsPI;
    QString filtroPacsPIAnterior;
};

// The query of one computed row: one row per month with postings (MES
// "01".."12", VALOR) and one with MES empty carrying the updated forecast
// (VALOR_DOTACAO). The month of the comparison is the parameter :MES.
struct ConsultaLinha {
    QString sql;
};

// Builds the rows of the current net revenue annex. The rows and sums of
// every layout are data (reports/annex/layouts: "nacional" for flag "S",
// the state court's file for any other flag; anexo::anoDoLayout says which
// layout year serves the exercise); the conditions of each computed row are tables here
// (national: by filter index, as revenue-code prefixes per variant) and in
// estados/, compiled to SQL by the annex engine.
class TDmMontaAnexo3 {
public:
    // True when the year and flag have a layout.
    static bool TemLayout(const ContextoMontagem& ctx);
    // True when the layout's rows can also be queried: some state layouts
    // have rows but no query for the exercise.
    static bool TemConsultas(const ContextoMontagem& ctx);
    // Appends the layout's rows; nothing without a layout.
    static void SetLinhasRelatorio(const ContextoMontagem& ctx, LinhasAnexo& linhas);
    // Evaluates the sum rows bottom-up.
    static void SetSomaLinhas(const ContextoMontagem& ctx, LinhasAnexo& linhas);
    // The query of row `codigoLinha`; `filtroAnoAtual` picks the current
    // exercise's codes (false: the previous exercise's database), `filtroAno`
    // is "<=" or ">=". Nothing without a layout.
    static std::optional<ConsultaLinha> GetFiltro(const ContextoMontagem& ctx, int codigoLinha,
                                                  bool filtroAnoAtual, const QString& filtroAno);
    // Code whose values are stored negated (the FUNDEB deduction row).
    static int IndiceRestos(const ContextoMontagem& ctx);
    // The posting-by-posting query of one month (see RETORNA_RCL); empty
    // for years without a code set. `mes` is bound as :MES.
    static QString retornaRclFiltro(int anoExercicio);
};

} // namespace volda::reports::rcl
