#include "licitacon/writers/ITEM_PROP.h"

#include <algorithm>
#include <unordered_map>

#include "licitacon/frame/CommonSelection.h"
#include "licitacon/frame/FieldText.h"
#include "licitacon/run/RunContext.h"
#include "licitacon/writers/Contratos.h"
#include "licitacon/writers/LoteItemRows.h"
#include "licitacon/writers/PersonColumns.h"
#include "licitacon/writers/ProposalSelection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace volda::licitacon {

namespace {

const QString kTipo = QStringLiteral("ITEM_PROP");

// The common columns, the item, the procurement type (rate judgment "MTX"),
// the row kind and what the order needs. The unit of measure is not written
// here: an item whose unit has no row keeps its proposals (ITEM.txt writes
// the item and logs the unit).
QString columns(ProposalKind kind)
{
    QString compras = QStringLiteral("'GLOBAL'"), item = lotNumberSql(kind);
    if (kind == ProposalKind::Lote) {
        compras = QStringLiteral("'LOTE'");
    } else if (kind == ProposalKind::Item) {
        compras = QStringLiteral("'ITEM'");
        item = QStringLiteral("cast(I.ITEM as varchar(10))");
    }
    return proposalColumns(kind) + QStringLiteral(", ") + item
           + QStringLiteral(" as NR_ITEM, substring(l.TIPOOBJETO_TCE from 5 for 3) as TP_LICITACAO, ") + compras
           + QStringLiteral(" as TP_LICITACAO_COMPRAS, S.ITEMP as ITEMP_ORDEM, I.ITEM as ITEM_ORDEM");
}

// Globally judged rows: the bidder's whole proposal for the group.
QString globalSelect(const Preparation& prep, ProposalKind kind)
{
    return QStringLiteral("select ") + columns(kind)
           + QStringLiteral(", coalesce(CPROF.VATOF, cpro.VATO1) as VL_UNITARIO,"
                            " case when coalesce(l.LIBERACOMPRA, 'N') = 'S' then cpro.VATO1"
                            " else coalesce(CPROF.VATOF, cpro.VATO1) end as VL_TOTAL_ITEM,"
                            " cpro.PERC_BDI as PC_BDI, cpro.PERC_ENCSOC as PC_ENCARGOS_SOCIAIS,"
                            " cpro.VL_NOTA_TECNICA, coalesce(cpro.PERC, CPROF.PERCF) as PC_TX")
           + itemProposalFrom(kind) + itemProposalWhere(prep, kind)
           + QStringLiteral(" and coalesce(CPROF.VATOF, cpro.VATO1) <> 0");
}

QString query(const Preparation& prep)
{
    const QString grouped = proposalColumnNames()
                            + QStringLiteral(", NR_ITEM, TP_LICITACAO, TP_LICITACAO_COMPRAS, ITEMP_ORDEM,"
                                             " ITEM_ORDEM");
    return globalSelect(prep, ProposalKind::Global) + QStringLiteral(" union all ")
           + globalSelect(prep, ProposalKind::Lote) + QStringLiteral(" union all select ") + grouped
           + QStringLiteral(", coalesce(sum(VAUNF), sum(VAUN1)),"
                            " case when LIBERACOMPRA = 'S' then sum(VATO1) else coalesce(sum(VATOF), sum(VATO1)) end,"
                            " sum(PERC_BDI), sum(PERC_ENCSOC), sum(VL_NOTA_TECNICA), coalesce(min(PERC), min(PERCF))"
                            " from (select ")
           + columns(ProposalKind::Item)
           + QStringLiteral(", coalesce(l.LIBERACOMPRA, 'N') as LIBERACOMPRA, CPROF.VAUNF, cpro.VAUN1, CPROF.VATOF,"
                            " cpro.VATO1, cpro.PERC_BDI, cpro.PERC_ENCSOC, cpro.VL_NOTA_TECNICA, cpro.PERC,"
                            " CPROF.PERCF")
           + itemProposalFrom(ProposalKind::Item) + itemProposalWhere(prep, ProposalKind::Item)
           + QStringLiteral(") t group by ") + grouped
           + QStringLiteral(", LIBERACOMPRA having coalesce(sum(VAUNF), sum(VAUN1)) <> 0"
                            " or coalesce(sum(VATOF), sum(VATO1)) <> 0"
                            " order by 6, 5, 4, 1, 3, 19, 20");
}

// The items each bidder was awarded in the lots of globally judged
// procurements, with the unit value and quantity of its proposal.
QString awardedQuery(const Preparation& prep)
{
    return QStringLiteral(
               "select NUMLIC, NR_LOTE, NR_ITEM, DS_ITEM, NR_DOCUMENTO_LICITANTE, VL_UNITARIO,"
               " sum(QT_ITENS) as QT_ITENS from (select distinct A.NUMLIC, E.LOTELIC as NR_LOTE,"
               " E.ITEM as NR_ITEM, substring(P.DISC1 from 1 for 500) as DS_ITEM,"
               " ")
           + documentNumberSql(QStringLiteral("D"))
           + QStringLiteral(" as NR_DOCUMENTO_LICITANTE, coalesce(PI.VAUN, A.VAUN1) as VL_UNITARIO,"
               " A.CODCCUSTO, coalesce(PI.QUAN, A.QUAN1) as QT_ITENS, A.VATO1"
               " from CADPRO A"
               " join CADLIC C on C.NUMLIC = A.NUMLIC"
               " join CADEST P on P.CADPRO = A.CADPRO"
               " join CADPROLIC_DETALHE X on X.NUMLIC = A.NUMLIC and X.CADPRO = A.CADPRO and X.ITEM = A.ITEM"
               " join CADPROLIC E on E.NUMLIC = X.NUMLIC and E.ITEM = X.ITEM_CADPROLIC"
               " left join CADPRO_PROPOSTA PP on PP.NUMLIC = A.NUMLIC and PP.SESSAO = A.ULT_SESSAO"
               " and PP.CODIF = A.CODIF and PP.ITEMP = A.ITEMP"
               " left join CADPRO_PROPOSTA_ITEM PI on PI.NUMLIC = PP.NUMLIC and PI.SESSAO = PP.SESSAO"
               " and PI.CODIF = PP.CODIF and PI.ITEMP = PP.ITEMP and PI.ITEM = A.ITEM"
               " left join CADPRO_FINAL FI on FI.NUMLIC = PP.NUMLIC and FI.ULT_SESSAO = PP.SESSAO"
               " and FI.CODIF = PP.CODIF and FI.ITEMP = PP.ITEMP"
               " left join DESFOR D on D.CODIF = coalesce(FI.CODIF, PP.CODIF)"
               " where C.DATAE <= :FIM and E.LOTELIC is not null and E.LOTELIC <> '' and ")
           + globalJudgment(QStringLiteral("C"))
           + QStringLiteral(" and (A.SUBEM > 0 or exists (select 1 from CADPRO_STATUS st where st.NUMLIC = A.NUMLIC"
                            " and st.SESSAO = A.ULT_SESSAO and st.ITEMP = A.ITEMP and st.ACEITO in ('D', 'F')))")
           + prep.filter.andSql(QStringLiteral("C"))
           + QStringLiteral(") t group by NUMLIC, NR_LOTE, NR_ITEM, DS_ITEM, NR_DOCUMENTO_LICITANTE, VL_UNITARIO"
                            " order by NUMLIC, NR_LOTE, NR_ITEM, NR_DOCUMENTO_LICITANTE, DS_ITEM, VL_UNITARIO");
}

struct Awarded {
    qint64 item = 0;
    Decimal unit;
    Decimal quantity;
};

// A lot's awarded items per bidder, keyed by procurement, lot (as text:
// "01" and "1" are two lots) and the bidder's document.
struct AwardKey {
    qint64 numlic;
    QString lot;
    QString document;
    bool operator==(const AwardKey&) const = default;
};
struct AwardKeyHash {
    std::size_t operator()(const AwardKey& k) const noexcept
    {
        return qHashMulti(0, k.numlic, k.lot, k.document);
    }
};
using AwardedItems = std::unordered_map<AwardKey, std::vector<Awarded>, AwardKeyHash>;

AwardedItems readAwarded(db::Transaction& tr, const Preparation& prep)
{
    AwardedItems items;
    db::Statement st(tr, awardedQuery(prep));
    bindRun(st, prep);
    st.open();
    while (st.next()) {
        AwardKey key{st.int64(0), st.text(1), st.text(4)};
        items[key].push_back(Awarded{st.int64(2), st.decimal(5), st.decimal(6)});
    }
    return items;
}

struct Row {
    ProposalRow p;
    QString item, tpLicitacao, compras;   // item as read
    Decimal unit, total, tx;
    std::optional<Decimal> bdi, encargos;   // optional: empty when the proposal has none
    db::Value nota;
};

bool keyLess(const Row& a, const Row& b)
{
    if (const int c = compareNumbers(a.p.lot, b.p.lot))
        return c < 0;
    if (const int c = compareNumbers(a.item, b.item))
        return c < 0;
    return a.p.document < b.p.document;
}

bool sameKey(const Row& a, const Row& b)
{
    return a.p.lot == b.p.lot && a.item == b.item && a.p.document == b.p.document;
}

} // namespace

const RecordLayout& ITEM_PROP::recordLayout()
{
    using enum Layout;
    static const RecordLayout kLayout("ITEM_PROP", {
        {"NR_LICITACAO"}, {"ANO_LICITACAO"}, {"CD_TIPO_MODALIDADE"}, {"TP_DOCUMENTO_LICITANTE"},
        {"NR_DOCUMENTO_LICITANTE"}, {"NR_LOTE"}, {"NR_ITEM"}, {"PC_BDI"}, {"PC_BDI_DIFERENCIADO"},
        {"PC_ENCARGOS_SOCIAIS"}, {"VL_UNITARIO"}, {"VL_TOTAL_ITEM"}, {"VL_NOTA_TECNICA"}, {"DT_HOMOLOGACAO"},
        {"TP_RESULTADO_PROPOSTA"}, {"PC_TX", V1_4}, {"TP_RESULTADO_HABILITACAO", V1_4},
    });
    return kLayout;
}

void ITEM_PROP::writeRecords(LicitaconFile& file, RunContext& ctx)
{
    db::Transaction& tr = ctx.transaction();
    const AwardedItems awarded = readAwarded(tr, ctx.prep);
    const QString zero = QStringLiteral("0,00");

    auto write = [&](std::vector<Row>& rows) {
        ctx.recordOfProcurement(rows.front().p.numlic);
        std::stable_sort(rows.begin(), rows.end(), keyLess);
        WrittenKeys keys;
        const Row* previous = nullptr;
        for (const Row& row : rows) {
            if (previous && sameKey(*previous, row)) {
                file.skipRow();
                continue;
            }
            previous = &row;
            const ProposalRow& r = row.p;
            // Item numbers are whole but for the global rows, where the item
            // is the lot.
            logLotNotWhole(ctx, file, QStringLiteral("LIP01"), kTipo, r.proclic, r.lot);

            const bool obra = r.obra == u"S";
            const bool levelI = isText(r.nivel, QStringLiteral("I"));
            const bool mtx = isText(row.tpLicitacao, QStringLiteral("MTX"));
            auto line = [&](const QString& item, const QString& unit, const QString& total, const QString& nota) {
                // A bidder's item once: two lots or items of one number are
                // an error.
                if (!keys.add(ctx, file, QStringLiteral("LIP20"), kTipo, r.proclic,
                              r.head.value(3) + u'|' + r.head.value(4) + u'|' + numberField(r.lot) + u'|' + item,
                              r.lot, item))
                    return;
                LicitaconRecord f(recordLayout(), ctx.prep.layout);
                setHead(f, r);
                f.set("NR_LOTE", numberField(r.lot))
                    .set("NR_ITEM", item)
                    .set("PC_BDI", obra ? optionalAmount(row.bdi) : QString())
                    .set("PC_BDI_DIFERENCIADO", obra ? zero : QString())
                    .set("PC_ENCARGOS_SOCIAIS", obra ? optionalAmount(row.encargos) : QString())
                    .set("VL_UNITARIO", unit)
                    .set("VL_TOTAL_ITEM", total)
                    .set("VL_NOTA_TECNICA", nota)
                    .set("DT_HOMOLOGACAO", levelI && isText(r.mod, QStringLiteral("CPC")) ? r.dtHom : QString())
                    .set("TP_RESULTADO_PROPOSTA",
                         levelI && !isInList(r.mod, QStringLiteral("CPC,MAI,RPO,PRD,PRI")) ? r.resultado : QString())
                    .set("PC_TX", levelI && mtx ? amount(row.tx) : QString())
                    .set("TP_RESULTADO_HABILITACAO", levelI ? r.habilitacao : QString());
                file.writeRecord(f);
            };

            if (!isText(row.compras, QStringLiteral("LOTE"))) {
                line(numberField(row.item), amount(levelI && mtx ? withRate(row.unit, row.tx) : row.unit),
                     amount(row.total), optionalAmount(row.nota));
                continue;
            }
            const auto set = awarded.find(AwardKey{r.numlic, r.lot, r.document});
            if (set == awarded.end()) {
                file.skipRow();
                continue;
            }
            const bool offered = !row.total.isZero();
            for (const Awarded& a : set->second)
                line(QString::number(a.item), offered ? amount(a.unit) : zero,
                     offered ? amount(a.unit.multiplied(a.quantity, 2)) : zero, QString());
        }
    };
    ProcurementBatch<Row> batch(write);

    db::Statement st(tr, query(ctx.prep));
    bindRun(st, ctx.prep);
    st.open();
    auto col = [&](const char* name) { return asRead(st.value(QLatin1String(name))); };
    while (st.next()) {
        auto p = readProposalRow(st);
        if (!p)
            continue;
        file.beginRows();
        Row r{std::move(*p)};
        r.item = col("NR_ITEM");
        r.tpLicitacao = col("TP_LICITACAO");
        r.compras = col("TP_LICITACAO_COMPRAS");
        r.unit = st.decimal(QStringLiteral("VL_UNITARIO"));
        r.total = st.decimal(QStringLiteral("VL_TOTAL_ITEM"));
        r.bdi = optionalDecimal(st, QStringLiteral("PC_BDI"));
        r.encargos = optionalDecimal(st, QStringLiteral("PC_ENCARGOS_SOCIAIS"));
        r.nota = st.value(QStringLiteral("VL_NOTA_TECNICA"));
        r.tx = st.decimal(QStringLiteral("PC_TX"));
        const qint64 numlic = r.p.numlic;
        batch.add(numlic, std::move(r));
    }
    batch.finish();
}

} // namespace volda::licitacon
