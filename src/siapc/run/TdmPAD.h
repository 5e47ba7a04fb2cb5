#pragma once

#include <vector>

#include <QString>

#include "siapc/run/RunContext.h"

namespace volda::siapc {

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
    // shown and listed in the error memo. Also loads the period, the output
    // folders' paths and the identity; creates and writes nothing (the run
    // makes its folders). True when a check failed.
    static bool TEM_ERRO(RunContext& ctx);

    // True when accounting entries up to the period end lack their sequence.
    static bool CHECA_SEQ_SAGRES(RunContext& ctx);

    // The run: its folders made; refused (Refused) while another run holds
    // the database or a folder; what a killed run left in the folders
    // cleaned; error log emptied and saved, code fixes, the ticked writers
    // of both passes under the run's own names, published together when all
    // are written; the outcome message. A run that does not complete
    // publishes nothing: the folders keep the previous run's files. A RunError is shown and gives Failed;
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
