#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/db/Decimal.h"
#include "platform/db/Value.h"
#include "reports/annex/LinhasAnexo.h"

namespace volda::db {
class Statement;
}

namespace volda::reports::pessoal {

using anexo::LinhaAnexo;
using anexo::LinhasAnexo;

// Entity conditions of the per-row queries (alias C is the allocation,
// DESDIS). A unit's code is never pasted: the condition names :EMPRESA and
// the query binds EstadoAnexoRgf1::entidade, whatever its number of digits.
inline const QString kFiltroEmpresaExecutivo =
    QStringLiteral("AND C.EMPRESA not in (select Z.EMPRESA from TABEMPRESA Z where Z.TIPO = 2) ");
inline const QString kFiltroEmpresaLegislativo =
    QStringLiteral("AND C.EMPRESA in (select Z.EMPRESA from TABEMPRESA Z where Z.TIPO = 2) ");
inline const QString kFiltroEmpresaUnidade = QStringLiteral("AND C.EMPRESA = :EMPRESA ");

// What the row builder reads of one annex computation. One object per run,
// filled by the computation's preparation; the builder keeps nothing.
struct EstadoAnexoRgf1 {
    // From the entity row when the computation is created.
    int anoExercicio = 0;
    QString uf;
    bool usaFiltroMesReferencia = true;
    // Read by the RS and SP court layouts only.
    QString periodoConsorcioRs; // consortium period ("1 - Janeiro a Abril"...), empty without one
    int tipoEntidadeBanco = 0;  // TABEMPRESA.TIPO of the entity owning the database (2: legislative)

    // From the preparation.
    QString layoutStn = QStringLiteral("S");
    QString mes;               // reference month "01".."12"
    QString mesesAnoAnterior;  // reference month + 1, "02".."13"
    QString tipoEntidade;      // "C", "E", "L" or "UG"
    QString entidade;          // code of the unit of scope "UG" (bound as :EMPRESA)
    QString tipoUg;            // TABEMPRESA.TIPO of that unit, as text
    QString filtroEmpresa;     // one of the kFiltroEmpresa* conditions, or empty
    QString filtroEmpresaBkp;  // its copy, from which the queries restore it
    int anoRestos = 0;         // year of the unpaid commitments (FILTRO_RESTOS)
    QString filtroExtra = QStringLiteral("N"); // EXTRA of their allocations (FILTRO_EXTRA)

    // Read by the state layouts only.
    bool temAnoAnterior = false;  // last year's database answered
    // RO deductions, each "S" to take it (PARAMSTN); PACS read from revenue
    // when pacsReDesp is "R".
    QString irrf;
    QString pacs;
    QString verbas;
    QString pacsReDesp;
    // Link lists (link group + code prefixes) of the RO PACS deduction for
    // the months of 2018 and of the PI health programmes for the current
    // and previous exercise's months.
    QStringList vinculosPacs2018;
    QStringList vinculosPiNovo;
    QStringList vinculosPiAntigo;
    // MG: the expense categories of the chart (TABCATEC), read before the
    // rows are built (estados::leCategoriasMg).
    struct Categoria {
        QString catec;
        QString nome;    // as the annex prints it
        QString filtro;  // "SQL", or the prefix a synthetic category sums
    };
    std::vector<Categoria> categorias;
};

// A liquidation row's query in parts, so that rows of the same form read
// their postings together: each condition is " AND ..." terms on the
// aliases of its part (months: liquidation A, commitment B, allocation C,
// entity D; the year's commitments: A, C, D; their liquidations: V, Z, Y,
// T), empty for none.
struct PartesLiquidacao {
    QString comparacao;          // "<=" or ">=" against :MES
    QString extra;               // "'S'" or ":EXTRA"
    QString condicaoMes;
    bool limiteApuracao = false; // B.DT_APURACAO < :DT_APURACAO
    // The unpaid part's two conditions on the month's aliases (commitment
    // B, allocation C): what counts as committed, and whose liquidations
    // are subtracted.
    QString condicaoEmpenhado;
    QString condicaoLiquidado;
    bool excluiAnoAnterior = false; // liquidations of last year's commitments not subtracted
};

// The query of one computed row, with the values it binds. Columns MES
// ("01".."12", or "RE" for the unpaid unprocessed commitments) and VALORMES.
struct ConsultaRgf1 {
    QString sql;
    std::vector<std::pair<QString, db::Value>> parametros;
    // The same query in parts, for a liquidation row; a query changed after
    // it was made drops them.
    std::optional<PartesLiquidacao> partes;

    bool vazia() const { return sql.isEmpty(); }
    // Binds every parameter the text names.
    void vincula(db::Statement& st) const;
};

// What the rows of the reduction and return paths share: code, caption
// and the run they belong to.
struct LinhaReducao {
    int codigo = 0;
    QString descricao;
    QString ano = QStringLiteral("2021");
    QString entidade;
    QString tipoEntidade;
    QString layoutStn;
};

// Reduction-path parameters (ANEXO_RGF_01_PARAM_REDU).
struct LinhaExcedente : LinhaReducao {
    Decimal perc;
};

// Return-path values (ANEXO_RGF_01_TRAJ_RETORNO): VAL_2021 .. VAL_2032.
struct LinhaRetorno : LinhaReducao {
    std::array<Decimal, 12> valores{};
};

// Row codes that hold the key amounts of a layout.
struct CodigosChave {
    int despesaBruta = 1;     // (I)
    int naoComputadas = 11;   // (II)
    int despesaLiquida = 16;  // (III)
    int rcl = 17;
    int rclAjustada = 20;
    int dtp = 21;
    int limiteMaximo = 22;
    int limitePrudencial = 23;
    int limiteAlerta = 24;
};

// Row builder of the personnel-expenditure annex (RGF annex 1). The rows
// and sums of the national layout (flag "S") are data
// (reports/annex/layouts/nacional), one per layout year 2019..2024 that
// anexo::anoDoLayout gives the exercise,
// the query of each computed row is built here. Any other flag selects the
// layout of the entity's state court (estados/LayoutsEstaduais.h) when it
// has one for the year.
class TDmMontaAnexoRgf1 {
public:
    // True when the exercise and flag have a layout.
    static bool TemLayout(const EstadoAnexoRgf1& estado);

    // Why the run has no layout, as the user reads it; empty with one.
    static QString MotivoSemLayout(const EstadoAnexoRgf1& estado);

    // Appends the rows of the layout ("DESPESA" rows and the month row,
    // then the "RCL" rows); nothing without a layout.
    static void SetLinhasRelatorio(const EstadoAnexoRgf1& estado, LinhasAnexo& linhas);

    // Default reduction-path rows: the four excess rows when `excedente`
    // is empty, the four return rows when `retorno` is empty.
    static void SetLinhasRelatorioTrajRetorno(const EstadoAnexoRgf1& estado, std::vector<LinhaExcedente>& excedente,
                                              std::vector<LinhaRetorno>& retorno);

    // The query of row `codigoLinha`: `filtroAnoAtual` picks the current
    // exercise's category conditions (false: the previous exercise's),
    // `filtroAno` is "<=" or ">=", `mesReferencia` the month compared
    // ("05"; "06" for the previous exercise's months from June on). Empty
    // without a layout.
    static ConsultaRgf1 GetFiltro(const EstadoAnexoRgf1& estado, int codigoLinha, bool filtroAnoAtual,
                                  const QString& filtroAno, const QString& mesReferencia);

    // Evaluates the sum rows, parts before totals.
    static void SetSomaLinhas(const EstadoAnexoRgf1& estado, LinhasAnexo& linhas);

    // Codes of ANEXO_RGF_01_EXECUTADA read for a row ("7,8" for row 15
    // from 2021 on); `layout` does not enter the result.
    static QString CADDESPESA(const QString& codigo, const QString& layout, const QString& exercicio);

    // Key row codes of the exercise's national layout; nullopt without one.
    static std::optional<CodigosChave> codigosChave(int anoExercicio);

    // Commitment-by-commitment listing of the budget personnel expense of
    // one month (`mes` bound as :MES) for the exercise.
    static ConsultaRgf1 retornaRgfFiltro(int anoExercicio, const QString& mes);
};

} // namespace volda::reports::pessoal
