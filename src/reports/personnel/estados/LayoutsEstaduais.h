#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "reports/personnel/TDmMontaAnexoRgf1.h"

namespace volda::db {
class Connection;
}

namespace volda::reports::pessoal::estados {

// The layout of a state court for one exercise: the rows, the query of a
// computed row and the sum rows, with the signatures of the builder's
// entry points.
struct LayoutEstadualRgf1 {
    std::function<void(const EstadoAnexoRgf1&, LinhasAnexo&)> linhas;
    std::function<ConsultaRgf1(const EstadoAnexoRgf1&, int codigoLinha, bool filtroAnoAtual, const QString& filtroAno,
                               const QString& mesReferencia)>
        consulta;
    std::function<void(const EstadoAnexoRgf1&, LinhasAnexo&)> somas;
};

// One line of the selection table: the state, the exercises it serves.
struct EntradaLayoutEstadual {
    const char* uf;
    int anoDe;
    int anoAte;
    LayoutEstadualRgf1 layout;
};

// The rows and sums of the state's layout data file for the run's exercise
// and `variante`: section "pessoal" the expense rows and their sums,
// "pessoal-rcl" the revenue, DTP and limit rows.
void linhasDoArquivo(const EstadoAnexoRgf1& e, LinhasAnexo& linhas, const QString& variante = {});
void somasDoArquivo(const EstadoAnexoRgf1& e, LinhasAnexo& linhas, const QString& variante = {});

// The entries of the RS and SP layouts; MG's layout, whose expense rows
// are the chart's categories.
std::vector<EntradaLayoutEstadual> layoutsRsSp();
LayoutEstadualRgf1 layoutMg();

// The layout of `uf` for the exercise, or null when its court has none:
// an entry of the table (MG, TO, RS, SP), else the state's data file when
// it holds the exercise's rows ("pessoal") and row conditions
// ("pessoal-condicoes").
const LayoutEstadualRgf1* layoutEstadual(const QString& uf, int anoExercicio);

// The first fault of the row condition records of `uf`'s file, read with
// the state's switches, lists and query forms; empty when they are sound.
QString verificaCondicoesEstado(const QString& uf);

// The message for a state and exercise without a layout.
QString semLayoutEstadual(const QString& uf, int anoExercicio);

// What a state layout reads before its rows are built: MG's categories,
// RO's deduction switches (PARAMSTN) and PACS links of 2018, PI's health
// programme links (the stored link lists). `anterior` is last year's
// database when it answered. Returns the message that stops the run, or
// empty.
QString preparaEstado(EstadoAnexoRgf1& e, db::Connection& atual, db::Connection* anterior);

// MG: the expense categories of the chart (TABCATEC) that the annex lists,
// in CATEC order; with `anterior`, also those found only in last year's
// chart.
std::vector<EstadoAnexoRgf1::Categoria> leCategoriasMg(db::Connection& atual, db::Connection* anterior);

} // namespace volda::reports::pessoal::estados
