#include "licitacon/writers/ProposalSelection.h"

#include "licitacon/frame/CommonSelection.h"
#include "licitacon/frame/FieldText.h"
#include "licitacon/frame/LicitaconFile.h"
#include "licitacon/run/RunContext.h"
#include "licitacon/writers/LoteItemRows.h"
#include "licitacon/writers/PersonColumns.h"
#include "platform/db/Statement.h"
#include "shell/funcoes/CamposTCE.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

QString proposalProcurementPredicates(const Preparation& prep, const QString& l, const QString& z)
{
    return QStringLiteral(" and %1.DTREAL <= :FIM and extract(year from %1.DATAE) >= :LICANO"
                          " and substring(%1.TIPOOBJETO_TCE from 1 for 3) not in ('PRD', 'PRI', 'RPO')")
               .arg(l)
           + procurementDocumentedNotSent(z) + prep.filter.andSql(l) + procurementsLeftOut(prep, z);
}

QString isBidder(const QString& l, const QString& codif)
{
    return QStringLiteral(" and exists (select 1 from PROLICS bid where bid.NUMLIC = %1.NUMLIC"
                          " and bid.CODIF = %2 and coalesce(bid.STATUS, 'A') in ('A', 'I'))")
        .arg(l, codif);
}

bool invitationKeeps(const QString& modality, const db::Value& identific)
{
    const QString text = shell::trimText(identific.toString());
    if (text.isEmpty())
        return true;
    return modality == u"CNV" && text.toUpper() != QStringLiteral("CONVIDADO E NÃO PARTICIPANTE");
}

QString globalJudgment(const QString& l)
{
    return QStringLiteral("position('GLOBAL' in coalesce(%1.DISCR7, '')) > 0").arg(l);
}

QString globalWithoutLots(const QString& l)
{
    return globalJudgment(l)
           + QStringLiteral(" and exists (select 1 from CADPROLIC n where n.NUMLIC = %1.NUMLIC"
                            " and n.LOTELIC is null)")
                 .arg(l);
}

QString itemProposalFrom(ProposalKind kind)
{
    QString link;
    if (kind == ProposalKind::Lote)
        link = QStringLiteral(" and S.LOTELIC = I.LOTELIC");
    else if (kind == ProposalKind::Item)
        link = QStringLiteral(" and S.ITEM = I.ITEM");
    return QStringLiteral(
               " from CADPROLIC I"
               " join CADLIC l on l.NUMLIC = I.NUMLIC"
               " join CADLICITACAO z on z.NUMLIC = l.NUMLIC"
               " join CADLIC_SESSAO SS on SS.NUMLIC = l.NUMLIC and SS.SESSAO ="
               " (select max(s2.SESSAO) from CADLIC_SESSAO s2 where s2.NUMLIC = l.NUMLIC)"
               " join CADPRO_STATUS S on S.NUMLIC = SS.NUMLIC and S.SESSAO = SS.SESSAO")
           + link
           + QStringLiteral(
               " join CADPRO_PROPOSTA cpro on cpro.NUMLIC = S.NUMLIC and cpro.SESSAO = S.SESSAO"
               " and cpro.ITEMP = S.ITEMP"
               " left join CADPRO_FINAL CPROF on CPROF.NUMLIC = cpro.NUMLIC and CPROF.ULT_SESSAO = cpro.SESSAO"
               " and CPROF.CODIF = cpro.CODIF and CPROF.ITEMP = cpro.ITEMP"
               " join CADEST P on P.CADPRO = I.CADPRO"
               " left join CADLOTELIC LO on LO.NUMLIC = I.NUMLIC and LO.LOTELIC = I.LOTELIC"
               " join DESFOR F on F.CODIF = coalesce(CPROF.CODIF, cpro.CODIF)"
               " left join PROLICS a on a.NUMLIC = l.NUMLIC and a.SESSAO = SS.SESSAO and a.CODIF = F.CODIF");
}

QString itemProposalWhere(const Preparation& prep, ProposalKind kind)
{
    QString where = QStringLiteral(" where coalesce(cpro.STATUS, 'C') = 'C'")
                    + proposalProcurementPredicates(prep, QStringLiteral("l"), QStringLiteral("z"))
                    + isBidder(QStringLiteral("l"), QStringLiteral("F.CODIF"));
    const QString global = globalJudgment(QStringLiteral("l"));
    switch (kind) {
    case ProposalKind::Global:
        return where + QStringLiteral(" and ") + global
               + QStringLiteral(" and (S.ITEM is null or S.ITEM = -1) and (S.LOTELIC is null or S.LOTELIC = '')"
                                " and coalesce(a.STATUS, 'A') <> 'I' and coalesce(a.HABILITADO, 'S') <> 'N'");
    case ProposalKind::Lote:
        return where + QStringLiteral(" and ") + global
               + QStringLiteral(" and (S.ITEM is null or S.ITEM = -1) and S.LOTELIC <> ''");
    case ProposalKind::Item:
        return where + QStringLiteral(" and not ") + global;
    }
    return where;
}

QString proposalColumns(ProposalKind kind)
{
    const char* level = kind == ProposalKind::Global ? "'G'" : (kind == ProposalKind::Lote ? "'L'" : "'I'");
    return QStringLiteral("l.NUMLIC, l.PROCLIC, F.CODIF, l.NUMPRO as NR_LICITACAO, l.ANOMOD as ANO_LICITACAO,"
                          " substring(l.TIPOOBJETO_TCE from 1 for 3) as CD_TIPO_MODALIDADE, ")
           + documentKindSql(QStringLiteral("F"))
           + QStringLiteral(" as TP_DOCUMENTO_LICITANTE, ") + documentNumberSql(QStringLiteral("F"))
           + QStringLiteral(" as NR_DOCUMENTO_LICITANTE, ")
           + lotNumberSql(kind)
           + QStringLiteral(" as NR_LOTE, case when coalesce(cast(CPROF.SUBEM as varchar(11)), cpro.SUBEM) = '1'"
                            " then 'C' else 'D' end as TP_RESULTADO_PROPOSTA, l.OBRA, ")
           + QLatin1String(level)
           + QStringLiteral(" as TP_NIVEL_JULGAMENTO, case when a.STATUS = 'A' then 'H' else a.STATUS end"
                            " as TP_RESULTADO_HABILITACAO, l.DTENV as DT_HOMOLOGACAO, a.IDENTIFIC");
}

QString proposalColumnNames()
{
    return QStringLiteral("NUMLIC, PROCLIC, CODIF, NR_LICITACAO, ANO_LICITACAO, CD_TIPO_MODALIDADE,"
                          " TP_DOCUMENTO_LICITANTE, NR_DOCUMENTO_LICITANTE, NR_LOTE, TP_RESULTADO_PROPOSTA, OBRA,"
                          " TP_NIVEL_JULGAMENTO, TP_RESULTADO_HABILITACAO, DT_HOMOLOGACAO, IDENTIFIC");
}

void setHead(LicitaconRecord& record, const ProposalRow& row)
{
    record.set("NR_LICITACAO", row.head.value(0))
        .set("ANO_LICITACAO", row.head.value(1))
        .set("CD_TIPO_MODALIDADE", row.head.value(2))
        .set("TP_DOCUMENTO_LICITANTE", row.head.value(3))
        .set("NR_DOCUMENTO_LICITANTE", row.head.value(4));
}

std::optional<ProposalRow> readProposalRow(const db::Statement& st)
{
    auto col = [&](const char* name) { return asRead(st.value(QLatin1String(name))); };
    ProposalRow r;
    r.mod = col("CD_TIPO_MODALIDADE");
    if (!invitationKeeps(r.mod, st.value(QStringLiteral("IDENTIFIC"))))
        return std::nullopt;
    r.numlic = st.int64(QStringLiteral("NUMLIC"));
    r.document = col("NR_DOCUMENTO_LICITANTE");
    r.head = {col("NR_LICITACAO"), col("ANO_LICITACAO"), r.mod, col("TP_DOCUMENTO_LICITANTE"),
              documentNumberText(col("TP_DOCUMENTO_LICITANTE"), r.document)};
    r.proclic = col("PROCLIC");
    r.lot = col("NR_LOTE");
    r.obra = col("OBRA");
    r.nivel = col("TP_NIVEL_JULGAMENTO");
    r.dtHom = col("DT_HOMOLOGACAO");
    r.resultado = col("TP_RESULTADO_PROPOSTA");
    r.habilitacao = col("TP_RESULTADO_HABILITACAO");
    return r;
}

QString lotNumberSql(ProposalKind kind)
{
    switch (kind) {
    case ProposalKind::Global:
        return QStringLiteral("coalesce(I.LOTELIC, '1')");
    case ProposalKind::Lote:
        return QStringLiteral("I.LOTELIC");
    case ProposalKind::Item:
        return QStringLiteral("cast(coalesce(S.ITEMP, I.ITEM) as varchar(10))");
    }
    return {};
}

void logLotNotWhole(RunContext& ctx, LicitaconFile& file, const QString& seq, const QString& tipo,
                    const QString& proclic, const QString& lot)
{
    if (wholeNumber(lot))
        return;
    const QString text = shell::trimText(lot);
    ctx.ADICIONA_ERRO(seq, tipo, QStringLiteral("LICITAÇÃO: ") + proclic + QStringLiteral(", LOTE: ") + text,
                      text.isEmpty() ? QStringLiteral("Número do Lote da Licitação não informado.")
                                     : QStringLiteral("Número do Lote da Licitação (%1) não é um número inteiro.")
                                           .arg(text),
                      QStringLiteral("INFORME NO MODULO COMPRAS O NÚMERO DO LOTE DA LICITAÇÃO SOMENTE COM "
                                     "ALGARISMOS."));
    file.markIncorrect();
}

Decimal withRate(const Decimal& value, const Decimal& rate)
{
    // 1 + rate / 100 is exact: two places more than the rate.
    const Decimal factor = (Decimal::fromInt(100) + rate).divided(Decimal::fromInt(100), rate.scale() + 2);
    return value.multiplied(factor, 2);
}

} // namespace volda::licitacon
