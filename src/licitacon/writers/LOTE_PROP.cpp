#include "licitacon/writers/LOTE_PROP.h"

#include <algorithm>

#include "licitacon/frame/CommonSelection.h"
#include "licitacon/frame/FieldText.h"
#include "licitacon/run/RunContext.h"
#include "licitacon/writers/Contratos.h"
#include "licitacon/writers/LoteItemRows.h"
#include "licitacon/writers/PersonColumns.h"
#include "licitacon/writers/ProposalSelection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/CamposTCE.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

namespace {

// Columns of one row kind; the lot's description only keeps rows apart.
QString columns(ProposalKind kind)
{
    QString level, description;
    switch (kind) {
    case ProposalKind::Global:
        level = QStringLiteral("'G'");
        description = QStringLiteral("coalesce(LO.DESCR, 'Proposta para todos os itens')");
        break;
    case ProposalKind::Lote:
        level = QStringLiteral("'L'");
        description = QStringLiteral("LO.DESCR");
        break;
    case ProposalKind::Item:
        level = QStringLiteral("'I'");
        description = QStringLiteral("coalesce(LO.DESCR, trim(coalesce(P.DISC1, '') || ' ' || coalesce(P.UNID1, '')))");
        break;
    }
    return QStringLiteral("l.NUMLIC, l.NUMPRO as NR_LICITACAO, l.ANOMOD as ANO_LICITACAO, l.PROCLIC, F.CODIF,"
                          " substring(l.TIPOOBJETO_TCE from 1 for 3) as CD_TIPO_MODALIDADE, ")
           + documentKindSql(QStringLiteral("F")) + QStringLiteral(" as TP_DOCUMENTO_LICITANTE,"
                                                                   " F.AUDESP_NUMERO as NR_DOCUMENTO_LICITANTE, ")
           + proposalResultSql() + QStringLiteral(" as TP_RESULTADO_PROPOSTA, ") + lotNumberSql(kind)
           + QStringLiteral(" as NR_LOTE, l.OBRA, ") + description + QStringLiteral(" as DS_LOTE, ") + level
           + QStringLiteral(" as TP_NIVEL_JULGAMENTO, ") + habilitationSql()
           + QStringLiteral(" as TP_RESULTADO_HABILITACAO, l.DTENV as DT_HOMOLOGACAO, a.IDENTIFIC");
}

const QString kValue = QStringLiteral(
    "case when coalesce(l.LIBERACOMPRA, 'N') = 'S' then cpro.VATO1 else coalesce(CPROF.VATOF, cpro.VATO1) end");

QString query(const Preparation& prep)
{
    const QString grouped = QStringLiteral(
        "NUMLIC, NR_LICITACAO, ANO_LICITACAO, PROCLIC, CODIF, CD_TIPO_MODALIDADE, TP_DOCUMENTO_LICITANTE,"
        " NR_DOCUMENTO_LICITANTE, TP_RESULTADO_PROPOSTA, NR_LOTE, OBRA, DS_LOTE, TP_NIVEL_JULGAMENTO,"
        " TP_RESULTADO_HABILITACAO, DT_HOMOLOGACAO, IDENTIFIC");
    return QStringLiteral("select ") + columns(ProposalKind::Global) + QStringLiteral(", ") + kValue
           + QStringLiteral(" as VL_TOTAL_LOTE, cpro.VL_NOTA_TECNICA")
           + itemProposalFrom(ProposalKind::Global, false) + itemProposalWhere(prep, ProposalKind::Global)
           + QStringLiteral(" and cpro.VATO1 <> 0 union select ") + columns(ProposalKind::Lote)
           + QStringLiteral(", ") + kValue + QStringLiteral(" as VL_TOTAL_LOTE, cpro.VL_NOTA_TECNICA")
           + itemProposalFrom(ProposalKind::Lote, false) + itemProposalWhere(prep, ProposalKind::Lote)
           + QStringLiteral(" and cpro.VATO1 <> 0 union select ") + grouped
           + QStringLiteral(", case when LIBERACOMPRA = 'S' then sum(VATO1) else coalesce(sum(VATOF), sum(VATO1))"
                            " end, sum(VL_NOTA_TECNICA) from (select ")
           + columns(ProposalKind::Item)
           + QStringLiteral(", coalesce(l.LIBERACOMPRA, 'N') as LIBERACOMPRA, cpro.VATO1, CPROF.VATOF,"
                            " cpro.VL_NOTA_TECNICA")
           + itemProposalFrom(ProposalKind::Item, false) + itemProposalWhere(prep, ProposalKind::Item)
           + QStringLiteral(") t group by ") + grouped
           + QStringLiteral(", LIBERACOMPRA having sum(VATO1) > 0 order by 6, 3, 2, 1, 5, 10, 9, 17, 18");
}

struct Row {
    QStringList head;        // fields 1 to 5
    QString lot;   // as read
    QString proclic, obra, nivel, dtHom, resultado, habilitacao, mod;
    Decimal total;
    db::Value nota;
};

} // namespace

void LOTE_PROP::writeRecords(LicitaconFile& file, RunContext& ctx)
{
    db::Transaction tr(ctx.connection(), db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, query(ctx.prep));
    bindRun(st, ctx.prep);
    const bool v14 = ctx.prep.layoutAtLeast14();
    const QString tipo = QStringLiteral("LOTE_PROP");

    auto write = [&](std::vector<Row>& rows) {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const Row& a, const Row& b) { return compareNumbers(a.lot, b.lot) < 0; });
        for (const Row& r : rows) {
            logLotNotWhole(ctx, file, QStringLiteral("LLP01"), tipo, r.proclic, r.lot);
            const bool levelL = isText(r.nivel, QStringLiteral("L"));
            const bool listed = isInList(r.mod, QStringLiteral("CPC,MAI,RPO,PRD,PRI"));
            QStringList f = r.head;
            f << numberField(r.lot) << (r.obra == u"S" ? QStringLiteral("0,00") : QString()) << amount(r.total)
              << (r.nota.isNull() ? QString() : amount(r.nota.toDecimal()))
              << (levelL && isText(r.mod, QStringLiteral("CPC")) ? r.dtHom : QString())
              << (levelL && !listed ? r.resultado : QString());
            if (v14)
                f << QString() << (levelL ? r.habilitacao : QString());
            file.writeRecord(f);
        }
    };
    ProcurementBatch<Row> batch(write);

    st.open();
    auto col = [&](const char* name) { return asRead(st.value(QLatin1String(name))); };
    while (st.next()) {
        const QString mod = col("CD_TIPO_MODALIDADE");
        if (!invitationKeeps(mod, st.value(QStringLiteral("IDENTIFIC"))))
            continue;
        Row r;
        r.mod = mod;
        r.head = {col("NR_LICITACAO"), col("ANO_LICITACAO"), mod, col("TP_DOCUMENTO_LICITANTE"),
                  shell::TIRACARACTERTCE(col("NR_DOCUMENTO_LICITANTE"))};
        r.lot = col("NR_LOTE");
        r.proclic = col("PROCLIC");
        r.obra = col("OBRA");
        r.nivel = col("TP_NIVEL_JULGAMENTO");
        r.dtHom = col("DT_HOMOLOGACAO");
        r.resultado = col("TP_RESULTADO_PROPOSTA");
        r.habilitacao = col("TP_RESULTADO_HABILITACAO");
        r.total = st.decimal(QStringLiteral("VL_TOTAL_LOTE"));
        r.nota = st.value(QStringLiteral("VL_NOTA_TECNICA"));
        batch.add(st.int64(QStringLiteral("NUMLIC")), std::move(r));
    }
    batch.finish();
}

} // namespace volda::licitacon
