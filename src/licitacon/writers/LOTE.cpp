#include "licitacon/writers/LOTE.h"

#include <map>

#include "licitacon/frame/FieldText.h"
#include "licitacon/run/RunContext.h"
#include "licitacon/writers/Contratos.h"
#include "licitacon/writers/LoteItemRows.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

namespace {

const QStringList kMicro = {"CCE", "CCP", "PCE", "PCP", "RIN", "CNC", "CNV", "PRE",
                            "PRP", "RDC", "CHP", "RDE", "EST", "ESE", "TMP"};

QStringList lotKey(const LoteItemRow& r)
{
    return {r.nrLicitacao, r.anoLicitacao, r.proclic, r.codif, r.nome, r.modalidade, r.tpDocumento,
            r.nrDocumento, r.tpResultado, r.nrLote, r.fase, r.dsLote, r.nivelLote, r.beneficio};
}

struct Group {
    LOTE::Lot lot;
    HomologadoSum homologado;
};

// Lots of one procurement in record order: lot number as an integer, then
// every other column, so that the lot written of several rows is always
// the same one.
std::vector<LOTE::Lot> lotsOf(const std::vector<LoteItemRow>& rows)
{
    std::map<QStringList, Group> groups;
    for (const LoteItemRow& r : rows) {
        auto [it, added] = groups.try_emplace(lotKey(r));
        Group& g = it->second;
        if (added) {
            g.lot = {r.nrLicitacao, r.anoLicitacao, r.proclic, r.codif, r.nome, r.modalidade, r.tpDocumento,
                     r.nrDocumento, r.tpResultado, r.nrLote, r.fase, r.dsLote, r.nivelLote, r.beneficio,
                     Decimal(), std::nullopt};
        }
        g.lot.estimado += r.vlTotal;
        g.homologado.add(r);
    }
    std::vector<std::pair<QStringList, LOTE::Lot>> ordered;
    ordered.reserve(groups.size());
    for (auto& [key, g] : groups) {
        g.lot.homologado = g.homologado.value();
        ordered.emplace_back(key, g.lot);
    }
    return inRecordOrder(std::move(ordered), [](const LOTE::Lot& a, const LOTE::Lot& b) {
        return compareNumbers(a.nrLote, b.nrLote);
    });
}

} // namespace

bool LOTE::homologadoDue(const Lot& l)
{
    return isText(l.fase, QStringLiteral("ADH")) && !isInList(l.modalidade, QStringLiteral("CPC,RPO,PRD,PRI,MAI"));
}

LicitaconRecord LOTE::record(const Lot& l, Layout layout)
{
    const QString& mod = l.modalidade;
    const bool faseAdh = isInList(l.fase, QStringLiteral("ADH"));
    const bool nivelL = isText(l.nivel, QStringLiteral("L"));
    const bool direta = isInList(mod, QStringLiteral("PRD,PRI,RPO"));
    auto when = [](bool c, const QString& v) { return c ? v : QString(); };
    LicitaconRecord f(recordLayout(), layout);
    f.set("NR_LICITACAO", l.nrLicitacao)
        .set("ANO_LICITACAO", l.anoLicitacao)
        .set("CD_TIPO_MODALIDADE", mod)
        .set("NR_LOTE", numberField(l.nrLote))
        .set("DS_LOTE", shell::TrocaQuebraLinha(l.dsLote, QStringLiteral(" ")).left(500))
        .set("VL_ESTIMADO", amount(l.estimado))
        .set("VL_HOMOLOGADO", when(homologadoDue(l), optionalAmount(l.homologado)))
        .set("TP_RESULTADO_LOTE",
             when(nivelL && faseAdh && !isInList(mod, QStringLiteral("CPC,MAI,RPO,PRD,PRI,CPP")), l.tpResultado))
        .set("TP_DOCUMENTO_VENCEDOR", when(faseAdh && !direta, l.tpDocumento))
        .set("NR_DOCUMENTO_VENCEDOR", when(faseAdh && !direta, l.nrDocumento))
        .set("TP_DOCUMENTO", when(direta, l.tpDocumento))
        .set("NR_DOCUMENTO", when(direta, l.nrDocumento))
        .set("TP_BENEFICIO_MICRO_EPP", when(nivelL && kMicro.contains(shell::trimText(mod)), l.beneficio));
    return f;
}

const RecordLayout& LOTE::recordLayout()
{
    using enum Layout;
    constexpr RecordField::Use blank = RecordField::Blank;
    static const RecordLayout kLayout("LOTE", {
        {"NR_LICITACAO"}, {"ANO_LICITACAO"}, {"CD_TIPO_MODALIDADE"}, {"NR_LOTE"}, {"DS_LOTE"}, {"VL_ESTIMADO"},
        {"VL_HOMOLOGADO"}, {"TP_RESULTADO_LOTE"}, {"TP_DOCUMENTO_VENCEDOR"}, {"NR_DOCUMENTO_VENCEDOR"},
        {"TP_DOCUMENTO"}, {"NR_DOCUMENTO"},
        {"TP_BENEFICIO_MICRO_EPP", V1_4}, {"PC_TX_ESTIMADA", V1_4, blank}, {"PC_TX_HOMOLOGADA", V1_4, blank},
    });
    return kLayout;
}

void LOTE::writeRecords(LicitaconFile& file, RunContext& ctx)
{
    const QString tipo = QStringLiteral("LOTE");
    forEachProcurementItems(ctx, [&](std::vector<LoteItemRow>& rows) {
        ctx.recordOfProcurement(rows.front().numlic);
        if (!file.hasRows())
            file.beginRows();
        checkEstimates(ctx, file, QStringLiteral("LLO06"), tipo, rows);
        // Each lot once, from the first of its rows; lots whose texts differ
        // ("01" and "1") but become one number are an error.
        QString last;
        bool first = true;
        WrittenKeys keys;
        for (const Lot& lot : lotsOf(rows)) {
            if (!first && lot.nrLote == last) {
                file.skipRow();
                continue;
            }
            first = false;
            last = lot.nrLote;
            if (!keys.add(ctx, file, QStringLiteral("LLO20"), tipo, lot.proclic, numberField(lot.nrLote), lot.nrLote,
                          QString()))
                continue;
            checkLotAndWinner(ctx, file, tipo, QStringLiteral("LLO04"), QStringLiteral("LLO09"), lot.proclic,
                              lot.nrLote, lot.tpDocumento, lot.codif, lot.nome);
            if (homologadoDue(lot) && !lot.homologado)
                missingHomologatedValue(ctx, file, QStringLiteral("LLO07"), tipo, lot.proclic,
                                        QStringLiteral("LOTE: ") + numberField(lot.nrLote));
            file.writeRecord(record(lot, ctx.prep.layout));
        }
    });
}

} // namespace volda::licitacon
