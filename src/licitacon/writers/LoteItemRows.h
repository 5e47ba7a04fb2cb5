#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <QString>

#include "platform/db/Decimal.h"

namespace volda::db {
class Statement;
}

namespace volda::licitacon {

class LicitaconFile;
class RunContext;

// A decimal column the database may leave null: nothing then.
std::optional<Decimal> optionalDecimal(const db::Statement& st, int column);
std::optional<Decimal> optionalDecimal(const db::Statement& st, const QString& column);
// The smallest of the values present, as the items files keep percentages.
void keepSmallest(std::optional<Decimal>& kept, const std::optional<Decimal>& v);

// One estimated item of a selected procurement as the lots and items files
// read it: the procurement, the item's lot or item group, its status row of
// the last bidding stage with the final value, the winner and the estimate.
// Both files group these rows in memory by their own columns.
struct LoteItemRow {
    // "GLOBAL" (global judgment without lot status rows), "LOTE" (global
    // with lot status rows) or "ITEM" (judged by item).
    QString kind;
    qint64 numlic = 0;
    qint64 item = 0;             // the estimated item (CADPROLIC.ITEM)
    QString nrLicitacao, anoLicitacao, proclic, modalidade, tpLicitacao;
    QString codif, nome, tpDocumento, nrDocumento;
    QString tpResultado;         // TP_RESULTADO_LOTE
    QString nrLote, nrItem;      // as read: the keys compare them as text
    QString fase;                // latest phase up to the period end, "INT"
    QString dsLote;              // lot description of the lots file
    QString nivelLote;           // G, L or I by kind (lots file)
    QString nivelJulgamento;     // L, G or I of the procurement (items file)
    QString beneficio;           // TP_BENEFICIO_MICRO_EPP
    QString obra, dtRef;
    QString produto;             // first 500 characters of the product's DISC1
    QString unidade;             // the product's UNID1
    std::optional<QString> siglaTce;  // nothing when UNID1 has no CADUNIMEDIDA row
    QString tipoProduto;         // TIPOPRO
    Decimal quantidade;          // QUAN1
    Decimal vlUnitario;          // VAMED1
    Decimal vlTotal;             // VATOMED1
    bool semEstimativa = false;  // QUAN1, VAMED1 or VATOMED1 null (read as 0)
    std::optional<Decimal> vlFinal;   // CFIM.VATOF of the item's group
    qint64 divisor = 1;          // items the final value is spread over
    std::optional<Decimal> percBdi, percEncSoc, percBdiHom, percEncSocHom;

    // The item's share of the group's final value (VATOF / divisor) is
    // summed per output row through HomologadoSum, never rounded per item.
};

// Sum of shares VATOF / divisor, kept exact per divisor and divided once.
class HomologadoSum {
public:
    void add(const LoteItemRow& row);
    bool any() const { return m_any; }
    // Nothing when no share was added: the database has no value.
    std::optional<Decimal> value() const;

private:
    std::vector<std::pair<qint64, Decimal>> m_byDivisor;
    bool m_any = false;
};

// Reads the rows of every selected procurement and hands them over one
// procurement at a time (NUMLIC), in the order of modality, year, number
// and NUMLIC. Procurements of two entities with the same number never mix.
void forEachProcurementItems(RunContext& ctx,
                             const std::function<void(std::vector<LoteItemRow>&)>& procurement);

// Rows grouped under a key of their columns, in record order: by `compare`
// (a three-way comparison of two rows), then by the key, so that the order
// is always the same whatever order the database returned.
template <class Row, class Compare>
std::vector<Row> inRecordOrder(std::vector<std::pair<QStringList, Row>> grouped, Compare compare)
{
    std::stable_sort(grouped.begin(), grouped.end(), [&](const auto& a, const auto& b) {
        const int c = compare(a.second, b.second);
        return c != 0 ? c < 0 : a.first < b.first;
    });
    std::vector<Row> rows;
    rows.reserve(grouped.size());
    for (auto& entry : grouped)
        rows.push_back(std::move(entry.second));
    return rows;
}

// The lot or item number as an integer, nothing when the trimmed text is
// not a whole number.
std::optional<qint64> wholeNumber(const QString& text);
// Lot and item order: whole numbers by value first, then the others by
// text; equal values by text ("01" before "1").
int compareNumbers(const QString& a, const QString& b);
// The number written in a record: the integer without leading zeros;
// empty when it is not one (the writer logs it).
QString numberField(const QString& text);

// The checks the lots and items files share, on a record about to be
// written: the lot number (empty: `lotCode`; not whole: `lotCode` too, the
// number written empty) and the winner's document kind (`documentCode`).
// Each failure is logged for the procurement and marks the file incorrect.
void checkLotAndWinner(RunContext& ctx, LicitaconFile& file, const QString& tipo, const QString& lotCode,
                       const QString& documentCode, const QString& proclic, const QString& nrLote,
                       const QString& tpDocumento, const QString& codif, const QString& nome);

// The estimate every lot and item record carries: an estimated item of the
// procurement without quantity, unit or total value is logged under `code`
// for the procurement, once per item.
void checkEstimates(RunContext& ctx, LicitaconFile& file, const QString& code, const QString& tipo,
                    const std::vector<LoteItemRow>& rows);

// A homologated value the record must carry (an adjudicated procurement of
// a competitive modality) and the database does not have: the field goes
// empty and the error is logged for the procurement under `code`.
void missingHomologatedValue(RunContext& ctx, LicitaconFile& file, const QString& code, const QString& tipo,
                             const QString& proclic, const QString& where);

// The keys a procurement's records are written under: two records of one
// key would be refused. A key already written is left out: silently when
// it is the same lot and item again, else (two lots "01" and "1" that both
// become lot 1) logged as an error of the procurement under `code`.
class WrittenKeys {
public:
    // True when the key is new; else counts the row as read, and logs and
    // marks the file incorrect when lot or item differ as read.
    bool add(RunContext& ctx, LicitaconFile& file, const QString& code, const QString& tipo, const QString& proclic,
             const QString& key, const QString& nrLote, const QString& nrItem);
    void clear() { m_keys.clear(); }

private:
    std::map<QString, std::pair<QString, QString>> m_keys;   // key -> lot and item as read
};

// The trimmed value equals the text.
bool isText(const QString& value, const QString& text);

} // namespace volda::licitacon
