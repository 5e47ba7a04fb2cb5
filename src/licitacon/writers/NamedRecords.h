#pragma once

#include <QString>

#include "licitacon/run/RunContext.h"

namespace volda::db {
class Transaction;
}

namespace volda::licitacon {

// The procurements (CADLIC.NUMLIC) and contracts (CONTRATOS.CODIGO) whose
// records name a committee or a person: while that record has an error,
// they are held back from the marking, so that it goes again with them.
// Sent ones are listed too; the marking leaves them as they are.
HeldRecords procurementsOfCommittee(db::Transaction& tr, const QString& codComiss);
HeldRecords recordsNamingPerson(db::Transaction& tr, const QString& codif);

} // namespace volda::licitacon
