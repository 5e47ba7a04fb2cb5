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
// documented (an event of type 'L' with a document type), not sent, the
// entity filter on `cadlic`, and none the run leaves out (prep.leftOut).
QString procurementPredicates(const Preparation& prep, const QString& cadlic,
                              const QString& cadlicitacao);
// Only "documented and not sent" for the CADLICITACAO alias (the committee
// and person selections, which bound their own dates).
QString procurementDocumentedNotSent(const QString& cadlicitacao);
// Only "none the run leaves out", for the CADLICITACAO alias (files that
// place procurements by another date); empty when there is none.
QString procurementsLeftOut(const Preparation& prep, const QString& cadlicitacao);

// Contracts: DTASSI up to the period end, documented (an event of type 'C'
// with a document type), not sent, the entity filter on `entityAlias`
// (the contract's own alias unless a writer says otherwise), and none the
// run leaves out (prep.leftOut).
QString contractPredicates(const Preparation& prep, const QString& contratos,
                           const QString& entityAlias);
// Only "documented and not sent" for the CONTRATOS alias.
QString contractDocumentedNotSent(const QString& contratos);

// A concluding event of a procurement up to the period end, on the event
// alias "x" (VOLDA_EVENTO; x.NUMLIC is CADLICITACAO.NLICITACAO).
QString procurementConcludingEvent();

// The contract-number expression of the run for a CONTRATOS alias.
QString contractNumber(const Preparation& prep, const QString& contratos);

// Binds :FIM (period end), :LICANO, the entity codes and the keys the run
// leaves out, each when the statement names it.
void bindRun(db::Statement& st, const Preparation& prep);

// " and `column` in (:P0, :P1, ...)" (or "not in") for `count` keys bound by
// name prefix + index, in lists of at most kKeysPerList joined as the
// database takes them; empty for no key.
constexpr qsizetype kKeysPerList = 1000;
QString keyList(const QString& column, const QString& prefix, qsizetype count, bool in);

} // namespace volda::licitacon
