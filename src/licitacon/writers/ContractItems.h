#pragma once

#include <map>

#include <QString>
#include <QStringList>

#include "licitacon/run/Preparation.h"

namespace volda::db {
class Statement;
}

namespace volda::licitacon {

class LicitaconFile;
class LicitaconRecord;
class RunContext;

// The procurement items of the selected contracts, as LOTE_CON and ITEM_CON
// read them: contracts of a procurement the procurement module keeps (CADLIC
// z through CADLICITACAO x), their items `c` that have a lot, contracts whose
// term starts after 2015. The entity is the contract's.
QString contractItemsFromWhere(const Preparation& prep);
// The key columns both files select first: NR_LICITACAO, ANO_LICITACAO,
// NR_LOTE, NR_CONTRATO, ANO_CONTRATO, CD_TIPO_MODALIDADE, TP_INSTRUMENTO.
QString contractItemKeyColumns(const Preparation& prep);

// The record fields that LOTE_CON and ITEM_CON share (items 1 to 7):
// procurement number and year, modality, contract number and year,
// instrument, lot. A procurement number or a lot that is not a whole number
// is logged and written empty (the lot with code `prefix` + "07").
struct ContractItemKey {
    QString nrLicitacao, anoLicitacao, modalidade, nrContrato, anoContrato, instrumento, lote;
    bool operator==(const ContractItemKey&) const = default;
};
// The key of the current row of a query with contractItemKeyColumns().
ContractItemKey contractItemKey(const db::Statement& st);
QStringList contractItemKeyFields(const ContractItemKey& key, const QString& prefix, const QString& tipo,
                                  LicitaconFile& file, RunContext& ctx);
// Those fields set on a record of either file.
void setContractItemKey(LicitaconRecord& record, const QStringList& keyFields);

// The keys a contract's records are written under. Lots "01" and "1" of one
// contract become one key, which the court refuses: the first is written,
// a later one of another lot as read is logged as an error of the contract
// (code `prefix` + "20") and left out (counted as read).
class ContractKeys {
public:
    // True when the record is to be written. `item` is null for lots.
    bool add(RunContext& ctx, LicitaconFile& file, const QString& prefix, const QString& tipo,
             const QString& codigo, const ContractItemKey& key, const QStringList& keyFields, const QString& item);

private:
    std::map<QStringList, QString> m_lots;   // contract, written key and item -> lot as read
};

// Where the contract's procurement items are kept.
inline const QString kMenuItensContrato = QStringLiteral(
    "INFORME NO MODULO COMPRAS MENU 04.LICITAÇÕES > 04.11.CADASTRO DE CONTRATOS > ABA: ITENS LIC. > "
    "IMPORTE OS ITENS DE LICITAÇÃO");

} // namespace volda::licitacon
