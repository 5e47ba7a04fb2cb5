#pragma once

#include <QString>

#include "siapc/run/PreviousYearServices.h"

namespace volda::db {
class Transaction;
}
namespace volda::siapc {
class RunContext;
}

namespace volda::siapc_previous {

class PreviousYearSet;

// BVER_ANT_IMPORTAR: last December's closing trial balance (BVER_ENC.TXT)
// into VOLDA_BVER_ANT for the run's owner, one row per account and budget
// unit (lines that differ only in their resource columns are summed; the
// descriptive columns come from the first line). Once the file is found and
// read, the owner's rows are replaced by the new ones in one transaction; a
// file that is missing or cannot be read leaves them as they were.
class CargaBalanceteAnt {
public:
    // ctx.prep.CaminhoTXTAnt: the folder without final separator; ctx.prep.CNPJ and
    // `anoAnterior` for the header check.
    static siapc::StepResult BVER_ANT_IMPORTAR(siapc::RunContext& ctx, int anoAnterior);
    // The same from `conjunto`, within `tr`, which it never commits.
    static siapc::StepResult importa(siapc::RunContext& ctx, db::Transaction& tr, const PreviousYearSet& conjunto);
};

} // namespace volda::siapc_previous
