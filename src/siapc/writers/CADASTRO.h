#pragma once

#include "siapc/frame/PadLayout.h"
#include "siapc/frame/PadWriter.h"

namespace volda::siapc {

// "CADASTRO.txt": the responsible persons of the run's entities, one line
// per row of the supplementary register; names, offices, telephone and
// registration come from the suite's person register (blanks when the
// person is missing).
class CADASTRO : public PadWriter {
public:
    QString fileName() const override { return QStringLiteral("CADASTRO.txt"); }
    QString caption() const override { return QStringLiteral("4.1. CADASTRO(ARQUIVOS SUPLEMENTARES) "); }
    PadFile::Header header() const override { return PadFile::Header::WithRemittance; }

    // The register rows of the run's entities with their persons, in the
    // order CADASTRO.txt lists them (LEIAME.txt reads the last one's
    // remark). Bind the run's filter to it.
    static QString query(const RunContext& ctx);

protected:
    void writeDetails(PadFile& file, RunContext& ctx) override;
};

const PadLayout& CADASTRO_layout();

} // namespace volda::siapc
