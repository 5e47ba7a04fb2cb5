/*
 * Maps check-list items to captions and MGS items to PAD items; MGS captions go through that
 * mapping, so both lists share one name table.
 */
#include "siapc/frame/PadItem.h"

namespace volda::siapc {

QString padItemName(PadItem item)
{
    // Indexed by the enum's value, so the order must match PadItem: BAL_REC is 3, the fourth name.
    static const char* const kNames[kPadItemCount] = {
        "EMPENHO", "LIQUIDAC", "PAGAMENT", "BAL_REC",  "RECEITA",  "BAL_DESP", "BAL_VER",
        "BVER_ENC", "RD_EXTRA", "DECRETO",  "ORGAO",    "UNIORCAM", "FUNCAO",   "SUBFUNC",
        "PROGRAMA", "PROJATIV", "RUBRICA",  "RECURSO",  "CREDOR",   "CTA_DISP", "CTA_OPER",
        "BREC_ANT", "REC_ANT",  "BRUB_ANT", "BVER_ANT", "BVMOVANT", "TCE_4111",
    };
    return QString::fromLatin1(kNames[int(item)]);
}

QString mgsItemName(MgsItem item)
{
    return padItemName(padItemOf(item));
}

PadItem padItemOf(MgsItem item)
{
    // Positions differ between the lists (BAL_REC is 0 in MgsItem, 3 in PadItem), so a cast would
    // not do.
    switch (item) {
    case MgsItem::BAL_REC: return PadItem::BAL_REC;
    case MgsItem::RECEITA: return PadItem::RECEITA;
    case MgsItem::CREDOR: return PadItem::CREDOR;
    case MgsItem::PAGAMENT: return PadItem::PAGAMENT;
    case MgsItem::RUBRICA: return PadItem::RUBRICA;
    case MgsItem::EMPENHO: return PadItem::EMPENHO;
    }
    return PadItem::EMPENHO;
}

bool isPreviousYearItem(PadItem item)
{
    // Relies on these items staying contiguous in PadItem, positions 21 to 25; TCE_4111, at 26, is
    // outside.
    return item >= PadItem::BREC_ANT && item <= PadItem::BVMOVANT;
}

} // namespace volda::siapc
