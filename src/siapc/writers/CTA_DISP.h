#pragma once

#include "siapc/frame/PadLayout.h"
#include "siapc/frame/PadWriter.h"

namespace volda::siapc {

// "CTA_DISP.txt": the cash and bank accounts of the run's entities (bank,
// branch, account number, kind, entity class, resources) whose account has
// an entry with the same resources from January to the period's month.
// Accounts beginning 11351 are never listed.
class CTA_DISP : public PadWriter {
public:
    QString fileName() const override { return QStringLiteral("CTA_DISP.txt"); }
    QString caption() const override { return QStringLiteral("3.1. ELENCO DE DISPONIBILIDADES "); }

protected:
    void writeDetails(PadFile& file, RunContext& ctx) override;
};

const PadLayout& CTA_DISP_layout();

// The 20-character account number: at bank "104" the agency prefix
// "00000000006" and the last 9 characters, elsewhere all 20; digits and X
// only, zero-filled on the left.
QString numeroContaCTA_DISP(const QString& banco, const QString& conta);

} // namespace volda::siapc
