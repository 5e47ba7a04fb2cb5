#pragma once

#include <QString>

#include "licitacon/run/Preparation.h"

namespace volda::db {
class Statement;
}

namespace volda::licitacon {

// The common selection of a run as SQL fragments to append to a WHERE
// clause. Dates, the first year and the entities are parameters (:FIM,
// :LICANO, the filter's own), bound by bindRun().

// Procurements: DATAE up to the period end, year of DATAE not below LICANO,
// documented (an event of type 'L' with a document type), not sent, and the
// entity filter on `cadlic`.
QString procurementPredicates(const Preparation& prep, const QString& cadlic,
                              const QString& cadlicitacao);
// Only "documented and not sent" for the CADLICITACAO alias (the committee
// and person selections, which bound their own dates).
QString procurementDocumentedNotSent(const QString& cadlicitacao);

// Contracts: DTASSI up to the period end, documented (an event of type 'C'
// with a document type), not sent, and the entity filter on `entityAlias`
// (the contract's own alias unless a writer says otherwise).
QString contractPredicates(const Preparation& prep, const QString& contratos,
                           const QString& entityAlias);
// Only "documented and not sent" for the CONTRATOS alias.
QString contractDocumentedNotSent(const QString& contratos);

// The contract-number expression of the run for a CONTRATOS alias.
QString contractNumber(const Preparation& prep, const QString& contratos);

// Binds :FIM (period end), :LICANO and the entity codes, each when the
// statement names it.
void bindRun(db::Statement& st, const Preparation& prep);

} // namespace volda::licitacon
