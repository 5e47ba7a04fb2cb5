#pragma once

#include "siapc/frame/PadLayout.h"
#include "siapc/frame/PadWriter.h"
#include "siapc/writers/LeftOutRecords.h"

namespace volda::siapc {

// "LIQUIDAC.txt": one line per liquidation of a commitment up to the period
// end, with its invoice and contract.
class LIQUIDAC : public PadWriter {
public:
    explicit LIQUIDAC(expenditure::LeftOutCache* leftOut = nullptr) : m_leftOut(leftOut) {}

    QString fileName() const override { return QStringLiteral("LIQUIDAC.txt"); }
    QString caption() const override { return QStringLiteral("1.2. LIQUIDAÇÃO "); }

protected:
    void writeDetails(PadFile& file, RunContext& ctx) override;

private:
    expenditure::LeftOutSource m_leftOut;
};

const PadLayout& LIQUIDAC_layout();

} // namespace volda::siapc
