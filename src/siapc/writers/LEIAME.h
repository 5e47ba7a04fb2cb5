#pragma once

#include "siapc/frame/PadWriter.h"

namespace volda::siapc {

// "LEIAME.txt": one line, the remark of the last register row CADASTRO.txt
// lists (1024 characters), or "Sem Informações" (100 characters) when that
// remark is blank or the register has no row for the run's entities.
// Always reported as written.
class LEIAME : public PadWriter {
public:
    QString fileName() const override { return QStringLiteral("LEIAME.txt"); }
    QString caption() const override { return QStringLiteral("4.2. LEIAME(ARQUIVOS SUPLEMENTARES) "); }
    PadFile::Header header() const override { return PadFile::Header::WithRemittance; }

    // The detail line for a remark. Line breaks and tabs in the remark become blanks
    // so that the file keeps its single detail line.
    static QString remarkLine(const QString& obs);

protected:
    void writeDetails(PadFile& file, RunContext& ctx) override;
};

} // namespace volda::siapc
