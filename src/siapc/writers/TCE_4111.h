#pragma once

#include "siapc/frame/PadLayout.h"
#include "siapc/frame/PadWriter.h"

namespace volda::siapc {

struct RunSettings;

// "TCE_4111.txt": the general journal up to the period end, one line per
// account, sequence number, document and side of the run's numbered entries
// (kinds 2 to 34) whose sum is above zero, with the entry's history.
class TCE_4111 : public PadWriter {
public:
    QString fileName() const override { return QStringLiteral("TCE_4111.txt"); }
    QString caption() const override
    {
        return QStringLiteral("3.1. LIVRO DIÁRIO GERAL(ARQUIVOS COMPLEMENTARES) ");
    }
    PadFile::Header header() const override { return PadFile::Header::WithRemittance; }

    // Positions 53-65: the document number, carrying the entity code for a
    // commitment document of the municipalities of the entity-code list.
    // Always 13 characters.
    static QString documentNumber(const RunSettings& settings, const QString& ndoc,
                                  const QString& tipoDoc, const QString& ug);

protected:
    void writeDetails(PadFile& file, RunContext& ctx) override;
};

const PadLayout& TCE_4111_layout();

} // namespace volda::siapc
