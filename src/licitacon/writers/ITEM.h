#pragma once

#include <QStringList>

#include "licitacon/frame/LicitaconWriter.h"
#include "licitacon/run/Layout.h"
#include "platform/db/Decimal.h"

#include <optional>

namespace volda::licitacon {

// ITEM.txt: the items of every selected procurement. A procurement judged
// by item gives a line per item; a global one with lot status rows gives
// each lot's awarded items (its estimated items when none is awarded); a
// global one without lot status rows a line per lot code. No header line
// when nothing is selected.
class ITEM : public LicitaconWriter {
public:
    QString fileName() const override { return QStringLiteral("ITEM.txt"); }
    QString caption() const override { return QStringLiteral("3.2. ITEM "); }

    // A row of the main selection: the item rows that agree on every
    // column but values and percentages, values summed, percentages the
    // smallest.
    struct Line {
        QString kind;   // GLOBAL, LOTE or ITEM
        QString nrLicitacao, anoLicitacao, modalidade, tpDocumento, nrDocumento, tpResultado, nrLote, nrItem,
            dsItem, obra, dtRef, sgUnidade, proclic, codif, nome, tpOrcamento, beneficio, fase, nivel,
            tpLicitacao;
        Decimal quantidade;
        Decimal vlUnitarioEstimado, vlTotalEstimado;
        std::optional<Decimal> vlTotalHomologado;   // nothing without final values
        std::optional<Decimal> percBdi, percEncSoc, percBdiHom, percEncSocHom;
    };
    // An item of a lot's awarded or estimated set.
    struct SetRow {
        QString nrItem, dsItem;
        Decimal vlUnitarioEstimado;
        std::optional<Decimal> vlUnitario;
        Decimal quantidade;
        std::optional<Decimal> vlHomologado;
    };
    // Whether the line's records carry the homologated values (fields 18
    // and 19).
    static bool homologadoDue(const Line& line);
    // The record of a main row, or of a lot row and one of its set rows.
    static LicitaconRecord record(const Line& line, const SetRow* setRow, Layout layout);
    // The file's fields, in the court's order, per layout version.
    static const RecordLayout& recordLayout();

protected:
    void writeRecords(LicitaconFile& file, RunContext& ctx) override;
};

} // namespace volda::licitacon
