#pragma once

#include <optional>

#include <QString>

#include "licitacon/run/Preparation.h"
#include "licitacon/run/RunContext.h"

namespace volda::db {
class Connection;
}

namespace volda::licitacon {

// How a run ended (the outcome message it showed).
enum class RunOutcome {
    Success,          // "Arquivos Gerados Com Sucesso!"
    ErrorsLogged,     // "Arquivos Gerados Com Erro, ..."
    NothingToExport,  // "Nenhum Arquivo para Ser Exportado!"
    Cancelled,        // "Operação Cancelada pelo Usuário!"
};

// The LicitaCon run: pre-run checks that prepare it, the 22 writers in
// their fixed order, the sent marking and the outcome. Holds no state of
// its own; the run lives in the RunContext.
class TdmLicitacon {
public:
    // Every pre-run check, in order, even after a failure; each failure text
    // goes to the error memo followed by an empty line. Also stores the
    // folder as CAMINHOLC in the shared settings file and empties and saves
    // the error log. Returns the run's preparation, or nullopt when a check
    // failed (nothing may then be written or marked).
    static std::optional<Preparation> TEM_ERRO(RunContext& ctx, const RunRequest& request);

    // The run for a preparation TEM_ERRO returned. Database and file errors
    // propagate after the screen is restored; nothing is marked then.
    static RunOutcome GERA_LICITACON(RunContext& ctx, const Preparation& prep);

    // The sent marking of the run's entities, in one transaction.
    static void MARCA_ENVIADOS(db::Connection& connection, const Preparation& prep);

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
