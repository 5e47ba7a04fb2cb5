#pragma once

#include <array>

#include <QString>

namespace volda::siapc {

// The items of the screen's "PAD" check list, in its order; the run calls
// their writers in this order. The numeric value is the item's position.
enum class PadItem {
    EMPENHO, LIQUIDAC, PAGAMENT, BAL_REC, RECEITA, BAL_DESP, BAL_VER, BVER_ENC, RD_EXTRA,
    DECRETO, ORGAO, UNIORCAM, FUNCAO, SUBFUNC, PROGRAMA, PROJATIV, RUBRICA, RECURSO, CREDOR,
    CTA_DISP, CTA_OPER, BREC_ANT, REC_ANT, BRUB_ANT, BVER_ANT, BVMOVANT, TCE_4111,
};
inline constexpr int kPadItemCount = 27;

// The items of the "MGS" check list, in its order.
enum class MgsItem { BAL_REC, RECEITA, CREDOR, PAGAMENT, RUBRICA, EMPENHO };
inline constexpr int kMgsItemCount = 6;

// Caption of an item as the check list shows it ("EMPENHO", ...).
QString padItemName(PadItem item);
QString mgsItemName(MgsItem item);

// The PAD item whose writer an MGS item runs again.
PadItem padItemOf(MgsItem item);

// Items written by last year's data (subsystem of previous-year services).
bool isPreviousYearItem(PadItem item);

// Ticks of the two lists, indexed by item position.
using PadTicks = std::array<bool, kPadItemCount>;
using MgsTicks = std::array<bool, kMgsItemCount>;

} // namespace volda::siapc
