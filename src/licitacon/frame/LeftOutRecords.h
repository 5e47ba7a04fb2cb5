#pragma once

#include <vector>

#include "licitacon/run/Preparation.h"

namespace volda::db {
class Transaction;
}

namespace volda::licitacon {

class LicitaconFile;
class RunContext;

// The procurements and contracts the run leaves out (Preparation::leftOut),
// read from the run's snapshot through the common selection without them:
//   - a documented, unsent procurement whose DATAE is missing or outside
//     01/01/1900..31/12/2099 (LIC40);
//   - one whose DATAE is after the period end while it was concluded or held
//     its session by then (LIC41): its dates contradict each other;
//   - two or more of the run's procurements with one number, year and
//     modality, the key of every procurement file (LIC42), all of them;
//   - a contract of the run whose unsent procurement is one of those or
//     opens after the period end (CON40): it would reach the court without
//     its procurement.
LeftOut findLeftOut(db::Transaction& tr, const Preparation& prep);

// Logs each record as an error of its own (the procurement or contract is
// held back) and marks the file incorrect.
void logLeftOut(RunContext& ctx, LicitaconFile& file, const std::vector<LeftOut::Record>& records,
                const QString& tipo, bool ofProcurements);

} // namespace volda::licitacon
