#pragma once

#include <optional>

#include <QStringList>

#include "licitacon/frame/LicitaconWriter.h"
#include "licitacon/run/Layout.h"
#include "platform/db/Decimal.h"

namespace volda::licitacon {

// LOTE.txt: one record per lot of every selected procurement; a procurement
// judged globally without lots is the single lot "1", one judged by item
// has a lot per item group.
class LOTE : public LicitaconWriter {
public:
    QString fileName() const override { return QStringLiteral("LOTE.txt"); }
    QString caption() const override { return QStringLiteral("3.1. LOTE "); }

    // One lot row: the item rows of a lot that agree on every column but the
    // values, with the values summed.
    struct Lot {
        QString nrLicitacao, anoLicitacao, proclic, codif, nome, modalidade, tpDocumento, nrDocumento,
            tpResultado, nrLote, fase, dsLote, nivel, beneficio;
        Decimal estimado;
        std::optional<Decimal> homologado;   // nothing without final values
    };
    // Whether the lot's record carries its homologated value (field 7).
    static bool homologadoDue(const Lot& lot);
    // The record of a lot for a layout version.
    static LicitaconRecord record(const Lot& lot, Layout layout);
    // The file's fields, in the court's order, per layout version.
    static const RecordLayout& recordLayout();

protected:
    void writeRecords(LicitaconFile& file, RunContext& ctx) override;
};

} // namespace volda::licitacon
