#pragma once

#include "siapc/frame/PadLayout.h"
#include "siapc/frame/PadWriter.h"
#include "siapc/writers/LeftOutRecords.h"

namespace volda::siapc {

class LineSpool;

// "PAGAMENT.txt": one line per payment share of a commitment up to the
// period end, with its debit and credit accounts. For a run that holds an
// executive entity the payments of units of court kind '02' are left out.
// The MGS pass's lines are the normal pass's: given a spool, the normal
// pass also keeps its lines there, and the MGS pass copies them from a
// complete spool instead of reading the database again.
class PAGAMENT : public PadWriter {
public:
    explicit PAGAMENT(LineSpool* mgsSpool = nullptr, expenditure::LeftOutCache* leftOut = nullptr)
        : m_mgsSpool(mgsSpool), m_leftOut(leftOut)
    {
    }

    QString fileName() const override { return QStringLiteral("PAGAMENT.txt"); }
    QString caption() const override { return QStringLiteral("1.3. PAGAMENTO "); }

    // Debit account: the commitment's credit account when it begins with
    // "2", else the default 213110100.
    static QString debitAccount(const QString& balcoCredito);

protected:
    void writeDetails(PadFile& file, RunContext& ctx) override;

private:
    LineSpool* m_mgsSpool;
    expenditure::LeftOutSource m_leftOut;
};

const PadLayout& PAGAMENT_layout();

} // namespace volda::siapc
