#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "export/run/Owner.h"
#include "export/run/PreChecks.h"
#include "siapc/run/RunContext.h"

namespace volda::siapc {

// The SIAPC data module's run operations: resolve the entity or group,
// run the pre-run checks that build the output folders, and drive a run.
// Holds no run state of its own; a run lives in its RunContext.
class TdmPAD {
public:
    // Checks that an entity (or group) code is typed and is a number; the
    // context's preparation with that owner's kind ("E" or "G") and code.
    // Shows and lists its message when not.
    static std::optional<Preparation> ValidaGerarPADPor(RunContext& ctx);

    // `owner` with the filter, CNPJ and name of its entity or group; blank
    // when not found, so a failed look-up never keeps an earlier identity.
    static Preparation CarregarCNPJ(RunContext& ctx, Preparation owner);

    // Every pre-run check, in order, even after a failure; each failure is
    // shown and listed in the error memo. Changes nothing (the run makes its
    // folders). Returns the run's preparation (owner, period, folders), or
    // nullopt when a check failed.
    static std::optional<Preparation> TEM_ERRO(RunContext& ctx);
    // What every entry runs before a run, or before a button that acts on
    // the run's preparation (the screen's "Arquivo BVMOVANT.TXT"): the
    // owner typed (ValidaGerarPADPor), then the run's checks (TEM_ERRO).
    struct Checked {
        bool owner = false;                // the owner passed (its checks ran)
        std::optional<Preparation> prep;   // every check passed
    };
    static Checked runChecks(RunContext& ctx);
    // The checks TEM_ERRO runs, in their order: one row each.
    struct PreCheckState;
    using PreCheck = exportrun::PreCheck<PreCheckState>;
    static const std::vector<PreCheck>& preChecks();

    // The budget-unit checks of TEM_ERRO asked again in the run's open
    // snapshot, which every file reads: a unit another user changed after
    // the checks refuses the run with their sentences, listed on the error
    // memo and thrown as a refusal (exportrun::RunError).
    static void checkUnitsInSnapshot(RunContext& ctx);

    // True when accounting entries up to the period end lack their sequence.
    static bool CHECA_SEQ_SAGRES(RunContext& ctx, const Preparation& prep);

    // The run of a preparation TEM_ERRO returned: its folders made, then
    // the sequence every court-file run goes through (runCourtFiles) with
    // the SIAPC writers: code fixes, the ticked writers of both passes
    // from one snapshot; nothing to send keeps the previous set; then the
    // guard (a set with an amount cut, or whose files disagree, is never
    // published); then the set published in one switch, nothing marked.
    // The error log's file is emptied when the run starts and holds its
    // rows however it ends.
    static RunOutcome GERA_PAD(RunContext& ctx, const Preparation& prep);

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
    // Fills the owner part of `prep` (reset first); the look-up says why
    // when nothing is found.
    static exportrun::OwnerLookup lookUpOwner(RunContext& ctx, Preparation& prep);

public:
    // Name of the error-log file written at the start of every run.
    static QString errorLogFileName() { return QStringLiteral("LOG_ERROS_VOLDRA.XML"); }
};

} // namespace volda::siapc
