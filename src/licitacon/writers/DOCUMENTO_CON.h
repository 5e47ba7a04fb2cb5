#pragma once

#include <QByteArray>

#include "licitacon/frame/LicitaconWriter.h"
#include "platform/db/Value.h"

namespace volda::licitacon {

// DOCUMENTO_CON.txt: the documents of the contract events, saved beside the
// files by event and document type.
class DOCUMENTO_CON : public LicitaconWriter {
public:
    QString fileName() const override { return QStringLiteral("DOCUMENTO_CON.txt"); }
    QString caption() const override { return QStringLiteral("5.4. DOCUMENTO_CON "); }

    // "Contrato_" + CODIGO + "_" + SQ_EVENTO (".", "-" and "/" as "_") + "."
    // + file type, at most 200 characters; empty when a part is null.
    static QString documentName(const db::Value& codigo, const db::Value& sqEvento, const db::Value& tipoArquivo);
    // Whether a row's document is due: always when it has content; an
    // empty one not for the events that go without file (ORD, SCD, ...);
    // for any other event (a termination, amendment or apostille too) an
    // empty document is an error of its record (no file).
    static bool savesDocument(const QString& tipoEvento, const QByteArray& content);

    // The file's fields, in the court's order, per layout version.
    static const RecordLayout& recordLayout();

protected:
    void writeRecords(LicitaconFile& file, RunContext& ctx) override;
};

} // namespace volda::licitacon
