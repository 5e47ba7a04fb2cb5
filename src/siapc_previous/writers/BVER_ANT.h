#pragma once

#include "siapc/frame/PadLayout.h"
#include "siapc/frame/PadWriter.h"

namespace volda::siapc_previous {

// "BVER_ANT.txt": last exercise's closing trial balance, one record per
// account and budget unit. From the owner's rows of VOLDA_BVER_ANT when the
// run takes previous-year data from the imported tables, else from last
// December's BVER_ENC.TXT, whose lines of one account and unit (they differ
// in resource columns) are summed into one record.
//
// A missing BVER_ENC.TXT only warns: the file is completed empty ("nothing
// found") and the run goes on. An unreadable file or a line whose amounts are
// not numbers, and a database error of the table source, end the run with
// RunError.
class BVER_ANT : public siapc::PadWriter {
public:
    QString fileName() const override { return QStringLiteral("BVER_ANT.txt"); }
    QString caption() const override
    {
        return QStringLiteral("4.4. BALANCETE DE VERIFICAÇÃO - PERÍODO ANTERIOR ");
    }

protected:
    void writeDetails(siapc::PadFile& file, siapc::RunContext& ctx) override;

private:
    void GERA_BVER_ANT_TABELA(siapc::PadFile& file, siapc::RunContext& ctx);
    void GERA_BVER_ANT_ARQUIVO(siapc::PadFile& file, siapc::RunContext& ctx);
};

// The record, 257 characters. Its values: account, unit, the opening debit
// and credit balances netted (BVER_ANT_net), the two movements, the closing
// balances netted, title, level type, level number, bookkeeping flag,
// nature, financial-surplus indicator.
const siapc::PadLayout& BVER_ANT_layout();

} // namespace volda::siapc_previous
