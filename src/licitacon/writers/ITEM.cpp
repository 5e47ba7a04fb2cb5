#include "licitacon/writers/ITEM.h"

#include <map>

#include <QHash>

#include "licitacon/frame/CommonSelection.h"
#include "licitacon/frame/FieldText.h"
#include "licitacon/run/RunContext.h"
#include "licitacon/writers/Contratos.h"
#include "licitacon/writers/LoteItemRows.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

namespace {

const QStringList kMicro = {"RIN", "CNC", "CNV", "PRE", "PRP", "RDC", "CHP", "RDE", "EST", "ESE", "TMP"};
const QString kHomologado = QStringLiteral("CPC,RPO,PRD,PRI,MAI");
const QString kDireta = QStringLiteral("PRD,PRI,RPO");


// The items of each lot of the selected procurements, read once per file:
// a lot row of the main selection looks its items up here by procurement
// and lot (as text).
using LotKey = std::pair<qint64, QString>;
using LotSets = QHash<LotKey, std::vector<ITEM::SetRow>>;

LotSets readSet(RunContext& ctx, const QString& sql)
{
    db::Transaction& tr = ctx.transaction();
    db::Statement st(tr, sql);
    bindRun(st, ctx.prep);
    st.open();
    LotSets sets;
    while (st.next()) {
        ITEM::SetRow r{asRead(st.value(2)), asRead(st.value(3)), st.decimal(4), optionalDecimal(st, 5),
                       st.decimal(6), optionalDecimal(st, 7)};
        sets[LotKey(st.int64(0), asRead(st.value(1)))].push_back(std::move(r));
    }
    return sets;
}

// Award rows that won (SUBEM 1) or whose group was refused or failed, by
// the estimated item they stand for; the rows summed are distinct also over
// the cost centre.
QString awardedSql(const Preparation& prep)
{
    return QStringLiteral(
               "select NUMLIC, NR_LOTE, NR_ITEM, DS_ITEM, VL_UNITARIO_ESTIMADO, VL_UNITARIO,"
               " sum(QUAN1), sum(VATO1) from (select distinct a.NUMLIC, i.LOTELIC as NR_LOTE,"
               " i.ITEM as NR_ITEM, substring(p.DISC1 from 1 for 500) as DS_ITEM,"
               " i.VAMED1 as VL_UNITARIO_ESTIMADO, a.VAUN1 as VL_UNITARIO, a.CODCCUSTO, a.QUAN1, a.VATO1"
               " from CADPRO a"
               " join CADLIC l on l.NUMLIC = a.NUMLIC"
               " join CADLICITACAO z on z.NUMLIC = l.NUMLIC"
               " join CADEST p on p.CADPRO = a.CADPRO"
               " join CADPROLIC_DETALHE d on d.NUMLIC = a.NUMLIC and d.CADPRO = a.CADPRO and d.ITEM = a.ITEM"
               " join CADPROLIC i on i.NUMLIC = d.NUMLIC and i.ITEM = d.ITEM_CADPROLIC"
               " where i.LOTELIC is not null and (a.SUBEM = 1 or exists (select 1 from CADPRO_STATUS t"
               " where t.NUMLIC = a.NUMLIC and t.SESSAO = a.ULT_SESSAO and t.ITEMP = a.ITEMP"
               " and t.ACEITO in ('D', 'F')))")
           + procurementPredicates(prep, QStringLiteral("l"), QStringLiteral("z"))
           + QStringLiteral(") group by 1, 2, 3, 4, 5, 6 order by 1, 2, 3, 4, 5, 6");
}

QString estimatedSql(const Preparation& prep)
{
    return QStringLiteral("select i.NUMLIC, i.LOTELIC, i.ITEM, substring(p.DISC1 from 1 for 500),"
                          " i.VAMED1, i.VAMED1, sum(i.QUAN1), sum(i.VATOMED1)"
                          " from CADPROLIC i"
                          " join CADLIC l on l.NUMLIC = i.NUMLIC"
                          " join CADLICITACAO z on z.NUMLIC = l.NUMLIC"
                          " join CADEST p on p.CADPRO = i.CADPRO"
                          " where i.LOTELIC is not null")
           + procurementPredicates(prep, QStringLiteral("l"), QStringLiteral("z"))
           + QStringLiteral(" group by 1, 2, 3, 4, 5, 6 order by 1, 2, 3, 4, 5, 6");
}

QStringList lineKey(const ITEM::Line& l)
{
    return {l.kind, l.nrLicitacao, l.anoLicitacao, l.modalidade, l.tpDocumento, l.nrDocumento, l.tpResultado,
            l.nrLote, l.nrItem, l.dsItem, l.obra, l.dtRef, l.sgUnidade, l.proclic, l.codif, l.nome,
            l.tpOrcamento, l.quantidade.toString(), l.beneficio, l.fase, l.nivel, l.tpLicitacao};
}

ITEM::Line lineOf(const LoteItemRow& r)
{
    const bool item = r.kind == u"ITEM";
    ITEM::Line l;
    l.kind = r.kind;
    l.nrLicitacao = r.nrLicitacao;
    l.anoLicitacao = r.anoLicitacao;
    l.modalidade = r.modalidade;
    l.tpDocumento = r.tpDocumento;
    l.nrDocumento = r.nrDocumento;
    l.tpResultado = r.tpResultado;
    l.nrLote = r.nrLote;
    l.nrItem = r.nrItem;
    l.dsItem = item ? r.produto : QStringLiteral("LOTE");
    l.obra = r.obra;
    l.dtRef = r.dtRef;
    l.sgUnidade = item ? r.siglaTce.value_or(QString()) : QStringLiteral("UN");
    l.proclic = r.proclic;
    l.codif = r.codif;
    l.nome = r.nome;
    l.tpOrcamento = item ? (r.tipoProduto == u"S" ? QStringLiteral("S") : QStringLiteral("M")) : QStringLiteral("E");
    l.quantidade = item ? r.quantidade : Decimal::fromInt(1);
    l.beneficio = r.beneficio;
    l.fase = r.fase;
    l.nivel = r.nivelJulgamento;
    l.tpLicitacao = r.tpLicitacao;
    return l;
}

// The lines of one procurement in record order: lot and item as integers,
// the larger estimated total first, then every other column.
std::vector<ITEM::Line> linesOf(const std::vector<LoteItemRow>& rows)
{
    struct Group {
        ITEM::Line line;
        HomologadoSum homologado;
    };
    std::map<QStringList, Group> groups;
    for (const LoteItemRow& r : rows) {
        ITEM::Line l = lineOf(r);
        auto [it, added] = groups.try_emplace(lineKey(l));
        Group& g = it->second;
        if (added)
            g.line = std::move(l);
        g.line.vlUnitarioEstimado += r.kind == u"ITEM" ? r.vlUnitario : r.vlTotal;
        g.line.vlTotalEstimado += r.vlTotal;
        g.homologado.add(r);
        keepSmallest(g.line.percBdi, r.percBdi);
        keepSmallest(g.line.percEncSoc, r.percEncSoc);
        keepSmallest(g.line.percBdiHom, r.percBdiHom);
        keepSmallest(g.line.percEncSocHom, r.percEncSocHom);
    }
    std::vector<std::pair<QStringList, ITEM::Line>> ordered;
    ordered.reserve(groups.size());
    for (auto& [key, g] : groups) {
        g.line.vlTotalHomologado = g.homologado.value();
        ordered.emplace_back(key, std::move(g.line));
    }
    return inRecordOrder(std::move(ordered), [](const ITEM::Line& a, const ITEM::Line& b) {
        int c = compareNumbers(a.nrLote, b.nrLote);
        if (c == 0)
            c = compareNumbers(a.nrItem, b.nrItem);
        return c != 0 ? c : b.vlTotalEstimado.compare(a.vlTotalEstimado);   // the larger total first
    });
}

} // namespace

bool ITEM::homologadoDue(const Line& l)
{
    return isText(l.fase, QStringLiteral("ADH")) && !isInList(l.modalidade, kHomologado);
}

LicitaconRecord ITEM::record(const Line& l, const SetRow* s, Layout layout)
{
    const QString& mod = l.modalidade;
    const bool obra = l.obra == u"S";
    const bool nivelI = isText(l.nivel, QStringLiteral("I"));
    const bool homologa = homologadoDue(l);
    const bool vencedor = isInList(l.fase, QStringLiteral("ADH")) && !isInList(mod, kDireta);
    const bool direta = isInList(mod, kDireta);
    auto when = [](bool c, const QString& v) { return c ? v : QString(); };

    QString item, descricao, quantidade, unitarioEstimado, totalEstimado, unitarioHomologado, totalHomologado;
    if (s) {
        item = numberField(s->nrItem);
        descricao = s->dsItem;
        quantidade = amount(s->quantidade);
        unitarioEstimado = amount(s->vlUnitarioEstimado);
        totalEstimado = amount(s->vlUnitarioEstimado * s->quantidade);
        unitarioHomologado = optionalAmount(s->vlUnitario);
        totalHomologado = optionalAmount(s->vlHomologado);
    } else {
        item = numberField(l.nrItem);
        descricao = l.dsItem;
        quantidade = amount(l.quantidade);
        unitarioEstimado = amount(l.vlUnitarioEstimado);
        totalEstimado = amount(l.vlTotalEstimado);
        // A quantity of zero has no unit value to award: 0,00.
        if (l.vlTotalHomologado)
            unitarioHomologado = amount(l.quantidade.isZero() ? Decimal()
                                                              : l.vlTotalHomologado->divided(l.quantidade, 6));
        totalHomologado = optionalAmount(l.vlTotalHomologado);
    }
    const bool taxa = nivelI && isText(l.tpLicitacao, QStringLiteral("MTX"));
    LicitaconRecord f(recordLayout(), layout);
    f.set("NR_LICITACAO", l.nrLicitacao)
        .set("ANO_LICITACAO", l.anoLicitacao)
        .set("CD_TIPO_MODALIDADE", mod)
        .set("NR_LOTE", numberField(l.nrLote))
        .set("NR_ITEM", item)
        .set("NR_ITEM_ORIGINAL", item)
        .set("DS_ITEM", shell::TrocaQuebraLinha(descricao, QStringLiteral(" ")).left(500))
        .set("QT_ITENS", quantidade)
        .set("SG_UNIDADE_MEDIDA", l.sgUnidade)
        .set("VL_UNITARIO_ESTIMADO", unitarioEstimado)
        .set("VL_TOTAL_ESTIMADO", totalEstimado)
        .set("DT_REF_VALOR_ESTIMADO", when(obra, l.dtRef))
        .set("PC_BDI_ESTIMADO", when(obra, optionalAmount(l.percBdi)))
        .set("PC_ENCARGOS_SOCIAIS_ESTIMADO", when(obra, optionalAmount(l.percEncSoc)))
        .set("CD_FONTE_REFERENCIA", when(obra, QStringLiteral("1")))
        .set("DS_FONTE_REFERENCIA", when(obra, QStringLiteral("COTACAO")))
        .set("TP_RESULTADO_ITEM", when(nivelI && homologa, l.tpResultado))
        .set("VL_UNITARIO_HOMOLOGADO", when(homologa, unitarioHomologado))
        .set("VL_TOTAL_HOMOLOGADO", when(homologa, totalHomologado))
        .set("PC_BDI_HOMOLOGADO", when(obra, optionalAmount(l.percBdiHom)))
        .set("PC_ENCARGOS_SOCIAIS_HOMOLOGADO", when(obra, optionalAmount(l.percEncSocHom)))
        .set("TP_ORCAMENTO", l.tpOrcamento)
        .set("TP_DOCUMENTO_VENCEDOR", when(vencedor, l.tpDocumento))
        .set("NR_DOCUMENTO_VENCEDOR", when(vencedor, l.nrDocumento))
        .set("TP_DOCUMENTO_FORNECEDOR", when(direta, l.tpDocumento))
        .set("NR_DOCUMENTO_FORNECEDOR", when(direta, l.nrDocumento))
        .set("TP_BENEFICIO_MICRO_EPP", when(nivelI && kMicro.contains(shell::trimText(mod)), l.beneficio))
        .set("PC_TX_ESTIMADA", when(taxa, QStringLiteral("0,00")))
        .set("PC_TX_HOMOLOGADA", when(taxa, QStringLiteral("0,00")));
    return f;
}

const RecordLayout& ITEM::recordLayout()
{
    using enum Layout;
    constexpr RecordField::Use blank = RecordField::Blank;
    static const RecordLayout kLayout("ITEM", {
        {"NR_LICITACAO"}, {"ANO_LICITACAO"}, {"CD_TIPO_MODALIDADE"}, {"NR_LOTE"}, {"NR_ITEM"},
        {"NR_ITEM_ORIGINAL"}, {"DS_ITEM"}, {"QT_ITENS"}, {"SG_UNIDADE_MEDIDA"}, {"VL_UNITARIO_ESTIMADO"},
        {"VL_TOTAL_ESTIMADO"}, {"DT_REF_VALOR_ESTIMADO"}, {"PC_BDI_ESTIMADO"}, {"PC_ENCARGOS_SOCIAIS_ESTIMADO"},
        {"CD_FONTE_REFERENCIA"}, {"DS_FONTE_REFERENCIA"}, {"TP_RESULTADO_ITEM"}, {"VL_UNITARIO_HOMOLOGADO"},
        {"VL_TOTAL_HOMOLOGADO"}, {"PC_BDI_HOMOLOGADO"}, {"PC_ENCARGOS_SOCIAIS_HOMOLOGADO"}, {"TP_ORCAMENTO"},
        {"CD_TIPO_FAMILIA", V1_3, blank}, {"CD_TIPO_SUBFAMILIA", V1_3, blank}, {"TP_DOCUMENTO_VENCEDOR"},
        {"NR_DOCUMENTO_VENCEDOR"}, {"TP_DOCUMENTO_FORNECEDOR"}, {"NR_DOCUMENTO_FORNECEDOR"},
        {"TP_BENEFICIO_MICRO_EPP", V1_4}, {"PC_TX_ESTIMADA", V1_4}, {"PC_TX_HOMOLOGADA", V1_4},
    });
    return kLayout;
}

void ITEM::writeRecords(LicitaconFile& file, RunContext& ctx)
{
    const LotSets awarded = readSet(ctx, awardedSql(ctx.prep));
    const LotSets estimated = readSet(ctx, estimatedSql(ctx.prep));
    const QString tipo = QStringLiteral("ITEM");
    const Layout layout = ctx.prep.layout;

    forEachProcurementItems(ctx, [&](std::vector<LoteItemRow>& rows) {
        ctx.recordOfProcurement(rows.front().numlic);
        if (!file.hasRows())
            file.beginRows();
        checkEstimates(ctx, file, QStringLiteral("LIT10"), tipo, rows);
        // Units of measure without a row: the line goes without the court's
        // unit, and the log says which unit to relate.
        for (const LoteItemRow& r : rows)
            if (r.kind == u"ITEM" && !r.siglaTce) {
                ctx.ADICIONA_ERRO(QStringLiteral("LITUNI"), tipo,
                                  QStringLiteral("UNIDADE DE MEDIDA: ") + r.unidade,
                                  QStringLiteral("Unidade de Medida sem cadastro: o item %1 da licitação %2 vai sem "
                                                 "a unidade do TCE.")
                                      .arg(r.nrItem, r.proclic),
                                  QStringLiteral("INFORME A UNIDADE DE MEDIDA E SUA SIGLA DO TCE NO MENU "
                                                 "RELACIONAMENTO > UNID. MEDIDA."));
                file.markIncorrect();
            }
        // Each item once, from the first of its lines: the key is lot and
        // item as text within this procurement.
        QString lastLote, lastItem;
        bool first = true;
        WrittenKeys keys;
        auto keyOf = [](const QString& lote, const QString& item) {
            return numberField(lote) + u'|' + numberField(item);
        };
        for (const Line& line : linesOf(rows)) {
            if (!first && line.nrLote == lastLote && line.nrItem == lastItem) {
                file.skipRow();
                continue;
            }
            first = false;
            lastLote = line.nrLote;
            lastItem = line.nrItem;

            checkLotAndWinner(ctx, file, tipo, QStringLiteral("LIT04"), QStringLiteral("LIT25"), line.proclic,
                              line.nrLote, line.tpDocumento, line.codif, line.nome);
            // The item number is the lot's (global kinds) or a whole item
            // number (by item): the lot check covers it.
            if (shell::trimText(line.kind) != u"LOTE") {
                if (keys.add(ctx, file, QStringLiteral("LIT30"), tipo, line.proclic, keyOf(line.nrLote, line.nrItem),
                             line.nrLote, line.nrItem)) {
                    if (homologadoDue(line) && !line.vlTotalHomologado)
                        missingHomologatedValue(ctx, file, QStringLiteral("LIT19"), tipo, line.proclic,
                                                QStringLiteral("ITEM: ") + numberField(line.nrItem));
                    file.writeRecord(record(line, nullptr, layout));
                }
                continue;
            }
            // A lot: its awarded items, else its estimated items.
            const LotKey key(rows.front().numlic, line.nrLote);
            const std::vector<SetRow>* items = nullptr;
            if (auto a = awarded.constFind(key); a != awarded.cend() && !a->empty())
                items = &*a;
            else if (auto e = estimated.constFind(key); e != estimated.cend())
                items = &*e;
            if (!items) {
                file.skipRow();   // a lot without items: no line
                continue;
            }
            for (const SetRow& s : *items)
                if (keys.add(ctx, file, QStringLiteral("LIT30"), tipo, line.proclic, keyOf(line.nrLote, s.nrItem),
                             line.nrLote, s.nrItem)) {
                    if (homologadoDue(line) && !s.vlHomologado)
                        missingHomologatedValue(ctx, file, QStringLiteral("LIT19"), tipo, line.proclic,
                                                QStringLiteral("ITEM: ") + numberField(s.nrItem));
                    file.writeRecord(record(line, &s, layout));
                }
        }
    });
    if (!file.hasRows())
        file.omitHeaderWhenEmpty();
}

} // namespace volda::licitacon
