#pragma once

#include "siapc/frame/PadLayout.h"
#include "siapc/frame/PadWriter.h"
#include "siapc/writers/LeftOutRecords.h"

namespace volda::siapc {

// "DECRETO.txt": one line per allocation movement of a decree up to the
// period end. Records are checked against the court's rules; a failure goes
// to the run's error log (kind "DECRETO") and marks the file as holding
// incorrect data, but the record is written all the same. The movements of
// an allocation the balance leaves out leave this file too, each decree an
// error of its record.
class DECRETO : public PadWriter {
public:
    explicit DECRETO(expenditure::LeftOutCache* leftOut = nullptr) : m_leftOut(leftOut) {}

    QString fileName() const override { return QStringLiteral("DECRETO.txt"); }
    QString caption() const override { return QStringLiteral("1.7. DECRETO "); }

protected:
    void writeDetails(PadFile& file, RunContext& ctx) override;

private:
    expenditure::LeftOutSource m_leftOut;
};

const PadLayout& DECRETO_layout();

} // namespace volda::siapc
