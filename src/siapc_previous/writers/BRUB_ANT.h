#pragma once

#include "siapc/frame/PadLayout.h"
#include "siapc/frame/PadWriter.h"

namespace volda::db {
class Transaction;
}

namespace volda::siapc_previous {

// "BRUB_ANT.txt": last exercise's committed, liquidated and paid amounts by
// bimester, one line per budget classification, expense heading and
// resource: the sums of the owner's rows of VOLDA_BRUB_ANT.
//
// With the imported tables as the source the stored rows are summed as they
// are. Otherwise the owner's rows are first rebuilt from last December's
// EMPENHO.TXT, LIQUIDAC.TXT and PAGAMENT.TXT (CargaEmpenhosAnt) and
// committed before the run's snapshot opens, which the sums then read: a
// missing file, a header of another entity or year, or a line that cannot
// be read ends the run with RunError and leaves the stored rows as they
// were.
class BRUB_ANT : public siapc::PadWriter {
public:
    QString fileName() const override { return QStringLiteral("BRUB_ANT.txt"); }
    QString caption() const override
    {
        return QStringLiteral("4.3. BALANCETE POR RÚBRICA - PERÍODO ANTERIOR ");
    }
    void writeBeforeSnapshot(siapc::RunContext& ctx) override;

protected:
    void writeDetails(siapc::PadFile& file, siapc::RunContext& ctx) override;

private:
    void GERA_BRUB_ANT_TABELA(siapc::PadFile& file, siapc::RunContext& ctx);
    static void storeFromFiles(siapc::RunContext& ctx);
    // Writes one line per group; returns the number of groups.
    static int writeGroups(db::Transaction& tr, siapc::PadFile& file, siapc::RunContext& ctx);
};

// The record, 250 characters. Its values: ORGAO, UNIDADE, FUNCAO,
// SUBFUNCAO, PROGRAMA, PROJATIV, the heading (BRUB_ANT_heading), RECURSO,
// the 18 sums, and the three resource columns.
const siapc::PadLayout& BRUB_ANT_layout();

// The heading as the file carries it: "0" + the first 14 characters of
// CATEC, or the first 15 for the configured municipalities whose stored
// heading has all 15 characters.
QString BRUB_ANT_heading(const QString& catec, bool fifteenCharHeading);

} // namespace volda::siapc_previous
