#include "siapc/frame/PadWriterRegistry.h"

#include <functional>

#include "siapc/run/PreviousYearServices.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/CTA_OPER.h"
#include "siapc/writers/EMPENHO.h"
#include "siapc/writers/LIQUIDAC.h"
#include "siapc/writers/PAGAMENT.h"
#include "siapc/writers/BAL_DESP.h"
#include "siapc/writers/DECRETO.h"

namespace volda::siapc {

namespace {

using Factory = std::function<std::unique_ptr<PadWriter>()>;

struct Entry {
    PadItem item;
    Factory make;
};

// The writers this version has, in file order per item.
const std::vector<Entry>& table()
{
    static const std::vector<Entry> kTable = {
        {PadItem::CTA_OPER, [] { return std::make_unique<CTA_OPER>(); }},
        {PadItem::EMPENHO, [] { return std::make_unique<EMPENHO>(); }},
        {PadItem::LIQUIDAC, [] { return std::make_unique<LIQUIDAC>(); }},
        {PadItem::PAGAMENT, [] { return std::make_unique<PAGAMENT>(); }},
        {PadItem::BAL_DESP, [] { return std::make_unique<BAL_DESP>(); }},
        {PadItem::DECRETO, [] { return std::make_unique<DECRETO>(); }},
    };
    return kTable;
}

} // namespace

std::vector<std::unique_ptr<PadWriter>> writersFor(PadItem item, RunContext& ctx)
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
            writers.push_back(e.make());
    return writers;
}

} // namespace volda::siapc
