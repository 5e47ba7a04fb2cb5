#include "siapc/frame/PadWriterRegistry.h"

#include <functional>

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

using Factory = std::function<std::unique_ptr<PadWriter>()>;

struct Entry {
    PadItem item;
    Factory make;
};

// The writers this version has, in file order per item.
const std::vector<Entry>& table()
{
    static const std::vector<Entry> kTable = {
        {PadItem::ORGAO, [] { return std::make_unique<ORGAO>(); }},
        {PadItem::UNIORCAM, [] { return std::make_unique<UNIORCAM>(); }},
        {PadItem::FUNCAO, [] { return std::make_unique<FUNCAO>(); }},
        {PadItem::SUBFUNC, [] { return std::make_unique<SUBFUNC>(); }},
        {PadItem::PROGRAMA, [] { return std::make_unique<PROGRAMA>(); }},
        {PadItem::PROJATIV, [] { return std::make_unique<PROJATIV>(); }},
        {PadItem::RUBRICA, [] { return std::make_unique<RUBRICA>(); }},
        {PadItem::RECURSO, [] { return std::make_unique<RECURSO>(); }},
        {PadItem::CREDOR, [] { return std::make_unique<CREDOR>(); }},
        {PadItem::TCE_4111, [] { return std::make_unique<TCE_4111>(); }},
        {PadItem::TCE_4111, [] { return std::make_unique<CADASTRO>(); }},
        {PadItem::TCE_4111, [] { return std::make_unique<LEIAME>(); }},
        {PadItem::CTA_OPER, [] { return std::make_unique<CTA_OPER>(); }},
        {PadItem::EMPENHO, [] { return std::make_unique<EMPENHO>(); }},
        {PadItem::LIQUIDAC, [] { return std::make_unique<LIQUIDAC>(); }},
        {PadItem::PAGAMENT, [] { return std::make_unique<PAGAMENT>(); }},
        {PadItem::BAL_DESP, [] { return std::make_unique<BAL_DESP>(); }},
        {PadItem::DECRETO, [] { return std::make_unique<DECRETO>(); }},
        {PadItem::BAL_REC, [] { return std::make_unique<BAL_REC>(); }},
        {PadItem::RECEITA, [] { return std::make_unique<RECEITA>(); }},
        {PadItem::BAL_VER, [] { return std::make_unique<BAL_VER>(); }},
        {PadItem::BVER_ENC, [] { return std::make_unique<BAL_VER>(BAL_VER::Variant::Closing); }},
        {PadItem::RD_EXTRA, [] { return std::make_unique<RD_EXTRA>(); }},
        {PadItem::CTA_DISP, [] { return std::make_unique<CTA_DISP>(); }},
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
