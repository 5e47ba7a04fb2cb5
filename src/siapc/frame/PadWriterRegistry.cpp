#include "siapc/frame/PadWriterRegistry.h"

#include <functional>

#include "siapc/run/PassCarry.h"
#include "siapc/run/PreviousYearServices.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/CTA_OPER.h"
#include "siapc/writers/ORGAO.h"
#include "siapc/writers/UNIORCAM.h"
#include "siapc/writers/FUNCAO.h"
#include "siapc/writers/SUBFUNC.h"
#include "siapc/writers/PROGRAMA.h"
#include "siapc/writers/PROJATIV.h"
#include "siapc/writers/RUBRICA.h"
#include "siapc/writers/RECURSO.h"
#include "siapc/writers/CREDOR.h"
#include "siapc/writers/TCE_4111.h"
#include "siapc/writers/CADASTRO.h"
#include "siapc/writers/LEIAME.h"
#include "siapc/writers/EMPENHO.h"
#include "siapc/writers/LIQUIDAC.h"
#include "siapc/writers/PAGAMENT.h"
#include "siapc/writers/BAL_DESP.h"
#include "siapc/writers/DECRETO.h"
#include "siapc/writers/BAL_REC.h"
#include "siapc/writers/RECEITA.h"
#include "siapc/writers/BAL_VER.h"
#include "siapc/writers/RD_EXTRA.h"
#include "siapc/writers/CTA_DISP.h"

namespace volda::siapc {

namespace {

using Factory = std::function<std::unique_ptr<PadWriter>(PassCarry*)>;

struct Entry {
    PadItem item;
    Factory make;
};

// The writers this version has, in file order per item.
const std::vector<Entry>& table()
{
    static const std::vector<Entry> kTable = {
        {PadItem::ORGAO, [](PassCarry*) { return std::make_unique<ORGAO>(); }},
        {PadItem::UNIORCAM, [](PassCarry*) { return std::make_unique<UNIORCAM>(); }},
        {PadItem::FUNCAO, [](PassCarry*) { return std::make_unique<FUNCAO>(); }},
        {PadItem::SUBFUNC, [](PassCarry*) { return std::make_unique<SUBFUNC>(); }},
        {PadItem::PROGRAMA, [](PassCarry*) { return std::make_unique<PROGRAMA>(); }},
        {PadItem::PROJATIV, [](PassCarry*) { return std::make_unique<PROJATIV>(); }},
        {PadItem::RUBRICA, [](PassCarry*) { return std::make_unique<RUBRICA>(); }},
        {PadItem::RECURSO, [](PassCarry*) { return std::make_unique<RECURSO>(); }},
        {PadItem::CREDOR, [](PassCarry*) { return std::make_unique<CREDOR>(); }},
        {PadItem::TCE_4111, [](PassCarry* carry) {
             return std::make_unique<TCE_4111>(carry ? carry->trialBalances.get() : nullptr);
         }},
        {PadItem::TCE_4111, [](PassCarry*) { return std::make_unique<CADASTRO>(); }},
        {PadItem::TCE_4111, [](PassCarry*) { return std::make_unique<LEIAME>(); }},
        {PadItem::CTA_OPER, [](PassCarry*) { return std::make_unique<CTA_OPER>(); }},
        {PadItem::EMPENHO, [](PassCarry* carry) {
             return carry ? std::make_unique<EMPENHO>(carry->empenhoMgs.get(), &carry->leftOut)
                         : std::make_unique<EMPENHO>();
         }},
        {PadItem::LIQUIDAC, [](PassCarry* carry) {
             return std::make_unique<LIQUIDAC>(carry ? &carry->leftOut : nullptr);
         }},
        {PadItem::PAGAMENT, [](PassCarry* carry) {
             return carry ? std::make_unique<PAGAMENT>(carry->pagamentMgs.get(), &carry->leftOut)
                         : std::make_unique<PAGAMENT>();
         }},
        {PadItem::BAL_DESP, [](PassCarry* carry) {
             return std::make_unique<BAL_DESP>(carry ? &carry->leftOut : nullptr);
         }},
        {PadItem::DECRETO, [](PassCarry* carry) {
             return std::make_unique<DECRETO>(carry ? &carry->leftOut : nullptr);
         }},
        {PadItem::BAL_REC, [](PassCarry*) { return std::make_unique<BAL_REC>(); }},
        {PadItem::RECEITA, [](PassCarry*) { return std::make_unique<RECEITA>(); }},
        {PadItem::BAL_VER, [](PassCarry* carry) {
             return std::make_unique<BAL_VER>(BAL_VER::Variant::Period,
                                              carry ? carry->trialBalances.get() : nullptr);
         }},
        {PadItem::BVER_ENC, [](PassCarry* carry) {
             return std::make_unique<BAL_VER>(BAL_VER::Variant::Closing,
                                              carry ? carry->trialBalances.get() : nullptr);
         }},
        {PadItem::RD_EXTRA, [](PassCarry*) { return std::make_unique<RD_EXTRA>(); }},
        {PadItem::CTA_DISP, [](PassCarry*) { return std::make_unique<CTA_DISP>(); }},
    };
    return kTable;
}

} // namespace

std::vector<std::unique_ptr<PadWriter>> writersFor(PadItem item, RunContext& ctx, PassCarry* carry)
{
    std::vector<std::unique_ptr<PadWriter>> writers;
    if (isPreviousYearItem(item)) {
        if (PreviousYearServices* services = ctx.previousYear())
            if (auto w = services->writerFor(item))
                writers.push_back(std::move(w));
        return writers;
    }
    for (const Entry& e : table())
        if (e.item == item)
            writers.push_back(e.make(carry));
    return writers;
}

} // namespace volda::siapc
