#include "licitacon/writers/ITEM_CON.h"

#include <optional>

#include "licitacon/frame/CommonSelection.h"
#include "licitacon/frame/FieldText.h"
#include "licitacon/run/RunContext.h"
#include "licitacon/writers/ContractItems.h"
#include "licitacon/writers/Contratos.h"
#include "licitacon/writers/LoteItemRows.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

namespace {

// A lot of a procurement judged globally that has no lot status row in the
// last bidding stage: the items file writes it as one item numbered as the
// lot, so the contract's items of that lot are one line too.
const char* const kLinhaPorLote =
    "case when position('GLOBAL' in coalesce(z.DISCR7, '')) > 0 and not exists (select 1 from CADPRO_STATUS s"
    " where s.NUMLIC = z.NUMLIC and s.SESSAO = (select max(s2.SESSAO) from CADLIC_SESSAO s2"
    " where s2.NUMLIC = z.NUMLIC) and coalesce(s.ITEM, -1) = -1 and s.LOTELIC = c.LOTELIC)"
    " then 'S' else 'N' end";

} // namespace

const RecordLayout& ITEM_CON::recordLayout()
{
    static const RecordLayout kLayout("ITEM_CON", {
        {"NR_LICITACAO"}, {"ANO_LICITACAO"}, {"CD_TIPO_MODALIDADE"}, {"NR_CONTRATO"}, {"ANO_CONTRATO"},
        {"TP_INSTRUMENTO"}, {"NR_LOTE"}, {"NR_ITEM"}, {"QT_ITENS"}, {"VL_ITEM"}, {"VL_TOTAL_ITEM"}, {"PC_BDI"},
        {"PC_ENCARGOS_SOCIAIS"},
    });
    return kLayout;
}

void ITEM_CON::writeRecords(LicitaconFile& file, RunContext& ctx)
{
    const Preparation& prep = ctx.prep;
    db::Transaction& tr = ctx.transaction();
    db::Statement st(tr, QStringLiteral("select distinct ") + contractItemKeyColumns(prep)
                             + QStringLiteral(", z.OBRA, c.ITEM as NR_ITEM, c.QTD as QT_ITENS, c.VLUNIT as VL_ITEM,"
                                              " c.VLTOTAL as VL_TOTAL_ITEM, c.PERC_BDI as PC_BDI,"
                                              " c.PERC_ENCSOC as PC_ENCARGOS_SOCIAIS, ")
                             + QLatin1String(kLinhaPorLote)
                             + QStringLiteral(" as LINHA_POR_LOTE, a.CODIGO,"
                                              " case when exists (select 1 from CADPROLIC pi where pi.NUMLIC = z.NUMLIC"
                                              " and pi.ITEM = c.ITEM) then 'S' else 'N' end as DA_LICITACAO")
                             + contractItemsFromWhere(prep)
                             + QStringLiteral(" order by 6, 2, 1, 5, 4, 16, 3, 9"));
    bindRun(st, prep);
    st.open();
    const QString tipo = QStringLiteral("ITEM_CON");
    auto col = [&](const char* name) { return asRead(st.value(QLatin1String(name))); };
    auto money = [&](const char* name) { return optionalAmount(st.value(QLatin1String(name))); };

    // The lot being summed into one line: its key fields and values.
    struct LotLine {
        ContractItemKey key;
        QStringList fields;
        bool obra = false;
        std::optional<Decimal> total, bdi, encargos;
        QString codigo;
    };
    std::optional<LotLine> pending;
    bool pendingWritten = true;   // false: a lot whose key was taken, left out
    ContractKeys keys;
    auto flush = [&] {
        if (!pending || !pendingWritten)
            return pending.reset();
        const LotLine& l = *pending;
        // A lot summed into one line is its own item, once.
        LicitaconRecord record(recordLayout(), prep.layout);
        setContractItemKey(record, l.fields);
        record.set("NR_ITEM", l.fields.value(6))
            .set("QT_ITENS", QStringLiteral("1,00"))
            .set("VL_ITEM", optionalAmount(l.total))
            .set("VL_TOTAL_ITEM", optionalAmount(l.total))
            .set("PC_BDI", l.obra ? optionalAmount(l.bdi) : QString())
            .set("PC_ENCARGOS_SOCIAIS", l.obra ? optionalAmount(l.encargos) : QString());
        file.writeRecord(record);
        pending.reset();
    };

    while (st.next()) {
        const QString codigo = st.text(QStringLiteral("CODIGO"));
        ctx.recordOfContract(codigo);
        const ContractItemKey key = contractItemKey(st);
        const QString nrItem = col("NR_ITEM");
        const QString id = contractId(col("NR_CONTRATO"), col("ANO_CONTRATO"));
        // An item the procurement does not have is one the court cannot
        // find among the procurement's items.
        if (!shell::trimText(nrItem).isEmpty() && st.text("DA_LICITACAO") != u"S") {
            ctx.ADICIONA_ERRO(QStringLiteral("ICON09"), tipo, id + QStringLiteral(", ITEM: ") + shell::trimText(nrItem),
                              QStringLiteral("O item %1 do contrato não é um item da licitação %2/%3.")
                                  .arg(shell::trimText(nrItem), shell::trimText(key.nrLicitacao),
                                       shell::trimText(key.anoLicitacao)),
                              kMenuItensContrato + QStringLiteral(" (SOMENTE ITENS DA LICITAÇÃO DO CONTRATO)."));
            file.markIncorrect();
        }
        if (st.text("LINHA_POR_LOTE") == u"S") {
            // Two contracts of one number (two entities) are two lines.
            if (pending && pending->codigo == codigo && pending->key == key) {
                file.skipRow();
            } else {
                flush();
                pending = LotLine{key, contractItemKeyFields(key, QStringLiteral("ICON"), tipo, file, ctx),
                                  col("OBRA") == u"S", std::nullopt, std::nullopt, std::nullopt, codigo};
                pendingWritten = keys.add(ctx, file, QStringLiteral("ICON"), tipo, codigo, key, pending->fields,
                                          pending->fields.value(6));
            }
            if (const auto v = optionalDecimal(st, QStringLiteral("VL_TOTAL_ITEM")))
                pending->total = pending->total.value_or(Decimal()) + *v;
            keepSmallest(pending->bdi, optionalDecimal(st, QStringLiteral("PC_BDI")));
            keepSmallest(pending->encargos, optionalDecimal(st, QStringLiteral("PC_ENCARGOS_SOCIAIS")));
            continue;
        }
        flush();
        if (shell::trimText(nrItem).isEmpty()) {
            ctx.ADICIONA_ERRO(QStringLiteral("ICON08"), tipo, id, QStringLiteral("Número do Item não Informado."),
                              kMenuItensContrato);
            file.markIncorrect();
        }
        const QStringList fields = contractItemKeyFields(key, QStringLiteral("ICON"), tipo, file, ctx);
        const QString item = asInteger(nrItem).value_or(QString());
        if (!item.isEmpty() && !keys.add(ctx, file, QStringLiteral("ICON"), tipo, codigo, key, fields, item))
            continue;
        LicitaconRecord record(recordLayout(), prep.layout);
        setContractItemKey(record, fields);
        const bool obra = col("OBRA") == u"S";
        record.set("NR_ITEM", item)
            .set("QT_ITENS", money("QT_ITENS"))
            .set("VL_ITEM", money("VL_ITEM"))
            .set("VL_TOTAL_ITEM", money("VL_TOTAL_ITEM"))
            .set("PC_BDI", obra ? money("PC_BDI") : QString())
            .set("PC_ENCARGOS_SOCIAIS", obra ? money("PC_ENCARGOS_SOCIAIS") : QString());
        file.writeRecord(record);
    }
    flush();
}

} // namespace volda::licitacon
