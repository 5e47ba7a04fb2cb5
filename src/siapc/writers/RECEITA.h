#pragma once

#include "siapc/frame/PadLayout.h"
#include "siapc/frame/PadWriter.h"

namespace volda::siapc {

// "RECEITA.txt": for every revenue account of the chart at every level that
// the monthly revenue procedure reaches, and for the deduction accounts
// under the root "90000.00.0.0.00.00.00.00", the revenue realized in each
// month up to the period's end month and the forecast of the six
// bimesters. A line is written only when it has a value up to the end
// month. In the MGS pass the linked-resource columns are filled.
class RECEITA : public PadWriter {
public:
    QString fileName() const override { return QStringLiteral("RECEITA.txt"); }
    QString caption() const override { return QStringLiteral("1.5. RECEITA "); }

protected:
    void writeDetails(PadFile& file, RunContext& ctx) override;
};

const PadLayout& RECEITA_layout();

// A bimester forecast as the file carries it: twelve digits, or "-" and
// eleven digits when negative; a deduction's forecast always as "-" and
// eleven digits, whatever its sign.
QString RECEITA_previsaoBimestre(const Decimal& value, bool deducao);

} // namespace volda::siapc
