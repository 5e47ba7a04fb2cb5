#pragma once

#include <vector>

#include <QString>

#include "siapc/run/RunContext.h"

namespace volda::siapc {

// How a run ended (the outcome message it showed).
enum class RunOutcome {
    Success,          // "Arquivos Gerados Com Sucesso!"
    ErrorsLogged,     // "Arquivos Gerados Com Erro, ..." + the "Erros" tab
    NothingToExport,  // "Nenhum Arquivo para Ser Exportado!"
    Cancelled,        // "Operação Cancelada!" / "Operação Cancelada pelo Usuário!"
    Failed,           // a RunError (for example last year's file missing), a database or
                      // file error: shown as error, the files not written listed
};

// The SIAPC data module's run operations: resolve the entity or group,
// run the pre-run checks that build the output folders, and drive a run.
// Holds no run state of its own; everything lives in the RunContext.
class TdmPAD {
public:
    // Checks that an entity (or group) code is typed and is a number; sets
    // TipoEntidade and CodGrpEnt. Shows and lists its message when not.
    static bool ValidaGerarPADPor(RunContext& ctx);

    // Loads the run's filter, CNPJ and name for the entity or group. Resets
    // them first, so a failed look-up never leaves an earlier run's identity;
    // ctx.identityLoaded tells whether it found something.
    static void CarregarCNPJ(RunContext& ctx);

    // Entities of a group (TABEMPREL), in database order.
    static std::vector<int> ACHA_GRUPO(RunContext& ctx, int group);

    // Every pre-run check, in order, even after a failure; each failure is
    // shown and listed in the error memo. Also loads the period, builds both
    // output folders and loads the identity. True when a check failed.
    static bool TEM_ERRO(RunContext& ctx);

    // True when accounting entries up to the period end lack their sequence.
    static bool CHECA_SEQ_SAGRES(RunContext& ctx);

    // The run: error log emptied and saved, code fixes, the ticked writers of
    // both passes, the outcome message. A RunError is shown and gives Failed;
    // so does a database or file error, shown as a Portuguese sentence (the
    // technical text goes to "VOLDA_DETALHES_ERROS.log" beside the error
    // log), with every file the run did not complete listed as "Não gerado".
    // A log with rows that cannot be saved is reported.
    static RunOutcome GERA_PAD(RunContext& ctx);

    // Run values from the parameter table: the general row, then the
    // contract column of the entity's or group's own row when there is one.
    static RunSettings loadSettings(db::Connection& connection);
    static void applyOwnContract(db::Connection& connection, const RunParams& params,
                                 RunSettings& settings);

    // The code fixes of a run (steps before the writers), exposed for tests.
    static void fixDeductionCodes(RunContext& ctx);
    static void fixEntityCodes(RunContext& ctx);
    static int tipoEntidade(RunContext& ctx);

private:
    static RunOutcome runWriters(RunContext& ctx);

public:
    // Name of the error-log file written at the start of every run.
    static QString errorLogFileName() { return QStringLiteral("LOG_ERROS_VOLDRA.XML"); }
};

} // namespace volda::siapc
