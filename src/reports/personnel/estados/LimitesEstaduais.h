#pragma once

#include <optional>
#include <vector>

#include <QString>

// Where the state court layouts of the personnel annex read the current
// net revenue and its deductions, and which rows their revenue and limit
// writer fills. The national layout (flag "S") never asks. `ano` is the
// exercise; the rows are those of the layout serving it (anexo::anoDoLayout).
namespace volda::reports::pessoal::estados {

// The flag of the stored current net revenue the annex reads: the national
// one for MA, for TO, PI and RO from 2022 and for MG from 2023; "N" for the
// flag "X"; else the run's flag.
QString layoutCalculoRcl(const QString& uf, int ano, const QString& layoutStn);
// The flag of the stored and typed federal-transfer deductions: the
// national one for MA, for TO from 2022 and MG from 2023; else as above.
QString layoutTransferencias(const QString& uf, int ano, const QString& layoutStn);

// The stored row (and the first row after the stored revenue rows) that
// holds the current net revenue; codigoFim 0 keeps the default.
struct LinhaRcl {
    int codigo = 29;
    int codigoFim = 0;
};
LinhaRcl linhaRcl(const QString& uf, int ano, const QString& layoutStn);

// Stored row of the individual (or bench) amendments from 2023: 30 (32)
// nationally, SP 16 (18), GO 28 (30) with a state flag.
int linhaTransfArmazenada(const QString& uf, const QString& layoutStn, bool bancada);
// The revenue-posting condition of the amendments before 2023 where a
// state differs from the national one (aliases R: revenue account, T: the
// account a deduction posting deducts); nothing: the national condition.
std::optional<QString> condicaoTransfEstado(const QString& uf, int ano, const QString& layoutStn, bool atual,
                                            bool bancada);

// One deduction row of a state writer.
enum class TipoDeducao { Individual, Bancada, BancadaAgente, Agente };
struct DeducaoLimite {
    int codigo;
    TipoDeducao tipo;
};

// The rows the revenue and limit writer of a state layout fills: the
// revenue, its deductions and the adjusted revenue (0: none, the revenue
// is the base), the DTP row and the net expense row it is read from, the
// maximum, prudential and alert limits. `rs`: the RS writer (revenue from
// the stored RS rows, DTP from its own rows).
struct EscritorLimites {
    int receita = 0;
    std::vector<DeducaoLimite> deducoes;
    int ajustada = 0;
    int dtp = 0;
    int despesaLiquida = 0;
    int maximo = 0;
    int prudencial = 0;
    int alerta = 0;
    bool rs = false;
};

// How a run with a state flag writes its revenue and limit rows: the
// national writer (TO), a state writer, or nothing (another state, or an
// exercise the state's writer does not cover).
enum class FormaLimites { Nacional, Estadual, Nenhuma };
FormaLimites formaLimites(const QString& uf, int ano);
std::optional<EscritorLimites> escritorLimites(const QString& uf, int ano);

} // namespace volda::reports::pessoal::estados
