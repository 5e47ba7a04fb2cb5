#pragma once

#include <exception>
#include <optional>
#include <vector>

#include <QString>

#include "export/run/PreChecks.h"
#include "export/run/RunOutcome.h"
#include "licitacon/run/Preparation.h"
#include "licitacon/run/RunContext.h"

namespace volda::db {
class Connection;
class Transaction;
}

namespace volda::exportrun {
class RunRecord;
}

namespace volda::licitacon {

using exportrun::RunOutcome;

// The LicitaCon run: pre-run checks that prepare it, the 22 writers in
// their fixed order, the sent marking and the outcome. Holds no state of
// its own; the run lives in the RunContext.
class TdmLicitacon {
public:
    // Every pre-run check, in order, even after a failure; each failure text
    // goes to the error memo followed by an empty line. Changes nothing.
    // Returns the run's preparation, or nullopt when a check failed.
    static std::optional<Preparation> TEM_ERRO(RunContext& ctx, const RunRequest& request);
    // The checks TEM_ERRO runs, in their order: one row each.
    struct PreCheckState;
    using PreCheck = exportrun::PreCheck<PreCheckState>;
    static const std::vector<PreCheck>& preChecks();

    // The run for a preparation TEM_ERRO returned, through the sequence
    // every court-file run goes through (runCourtFiles): the folder kept
    // as CAMINHOLC in the shared settings file; the 22 files and the
    // documents from one snapshot; nothing to send keeps the previous set;
    // then the guard: a set that leaves out records already sent only when
    // the preparation allows it; then the set staged, the marking committed
    // with the run's record and the folder switched.
    static RunOutcome GERA_LICITACON(RunContext& ctx, const Preparation& prep);

    // The sent marking, in one transaction; the second form in the
    // caller's (uncommitted). Marks only the procurements and contracts in
    // `written` (whose own record the run's files hold) that have a
    // concluding event by the end date; those in `held` are left as they are.
    // `record` keeps the values the marking changes (the run's record).
    static void MARCA_ENVIADOS(db::Connection& connection, const Preparation& prep,
                               const WrittenRecords& written, const HeldRecords& held = {});
    static void MARCA_ENVIADOS(db::Transaction& tr, const Preparation& prep, const WrittenRecords& written,
                               const HeldRecords& held = {},
                               exportrun::RunRecord* record = nullptr);

    // The run values of VOLDA_PARAM: LICANO and CONTRATO_PAD of the general
    // row, then CONTRATO_PAD of the entity's (or group's) own row when it
    // has one (`previous` keeps its contract choice otherwise).
    static RunSettings loadGeneralSettings(db::Connection& connection);
    static void applyOwnContract(db::Connection& connection, bool byGroup, int code,
                                 RunSettings& settings);

    // Retorna_Entidade(Campo, Entidade, 1): the entity's own NOME, ENDERECO
    // or CGC when its MNOME is "T", else the suite client's.
    static QString Retorna_Entidade(db::Connection& connection, const QString& campo, int entity);
    // The suite's current entity (CADCLI.EMPRESA), 0 when none.
    static int currentEntity(db::Connection& connection);

    static QString errorLogFileName() { return QStringLiteral("LOG_ERROS_VOLDRA.XML"); }
};

} // namespace volda::licitacon
