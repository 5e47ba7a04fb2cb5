#pragma once

#include <QString>

#include "siapc/run/PreviousYearServices.h"

namespace volda::siapc {
class RunContext;
}

namespace volda::siapc_previous {

// BVER_ANT_IMPORTAR: last December's closing trial balance (BVER_ENC.TXT)
// into VOLDA_BVER_ANT for the run's owner, one row per account and budget
// unit (lines that differ only in their resource columns are summed; the
// descriptive columns come from the first line). The owner's earlier rows
// are deleted first; the new rows are stored all or nothing.
class CargaBalanceteAnt {
public:
    // ctx.CaminhoTXTAnt: the folder without final separator; ctx.CNPJ and
    // `anoAnterior` for the header check.
    static siapc::StepResult BVER_ANT_IMPORTAR(siapc::RunContext& ctx, int anoAnterior);
};

} // namespace volda::siapc_previous
