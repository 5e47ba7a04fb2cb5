#include "licitacon/writers/LICITANTE.h"

#include "licitacon/frame/CommonSelection.h"
#include "licitacon/frame/FieldText.h"
#include "licitacon/run/RunContext.h"
#include "licitacon/writers/PersonColumns.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

namespace {

const QStringList kMicro = {"RIN", "CNC", "CNV", "PRE", "PRP", "PCE", "RDC", "CHP", "RDE", "EST", "ESE", "TMP"};

// Items only decide which procurements qualify (a status row in the latest
// stage and a product); the rows are the bidders that no other bidder row
// replaces, or the winners of the quotes when there is none.
QString query(const Preparation& prep)
{
    const QString global = QStringLiteral("position('GLOBAL' in coalesce(b.DISCR7, '')) > 0");
    return QStringLiteral("select distinct ") + documentKindSql(QStringLiteral("c"))
           + QStringLiteral(" as TP_DOCUMENTO_LICITANTE, ") + documentNumberSql(QStringLiteral("c"))
           + QStringLiteral(" as NR_DOCUMENTO_LICITANTE,"
                            " b.NUMPRO as NR_LICITACAO, b.ANOMOD as ANO_LICITACAO, b.PROCLIC, c.CODIF, c.NOME,"
                            " substring(b.TIPOOBJETO_TCE from 1 for 3) as CD_TIPO_MODALIDADE, a.IDENTIFIC,"
                            " case when a.STATUS = 'A' and coalesce(a.HABILITADO, 'S') = 'S'"
                            " and coalesce(a.INABILITADO, 'N') = 'N' then 'H'"
                            " when a.STATUS = 'A' and (coalesce(a.HABILITADO, 'S') = 'N'"
                            " or coalesce(a.INABILITADO, 'N') = 'S') then 'I'"
                            " else a.STATUS end as TP_RESULTADO_HABILITACAO,"
                            " case when a.TIPO_EMPRESA in ('EPP', 'ME', 'MEI') and a.USA_PREFERENCIA = 'S'"
                            " then 'S' else 'N' end as BL_BENEFICIO_MICRO_EPP,"
                            " case when ")
           + global
           + QStringLiteral(" and not exists (select 1 from CADPROLIC n where n.NUMLIC = b.NUMLIC"
                            " and n.LOTELIC is null) then 'L' when ")
           + global
           + QStringLiteral(" then 'G' else 'I' end as TP_NIVEL_JUGALMENTO, b.NUMLIC as NUMLIC_CADLIC"
                            " from CADPROLIC I"
                            " join CADPROLIC_DETALHE IDX on IDX.NUMLIC = I.NUMLIC and IDX.ITEM_CADPROLIC = I.ITEM"
                            " join CADLIC b on b.NUMLIC = I.NUMLIC"
                            " join CADLICITACAO Z on Z.NUMLIC = b.NUMLIC"
                            " join CADLIC_SESSAO SS on SS.NUMLIC = b.NUMLIC and SS.SESSAO ="
                            " (select max(s2.SESSAO) from CADLIC_SESSAO s2 where s2.NUMLIC = b.NUMLIC)"
                            " join CADPRO_STATUS S on S.NUMLIC = I.NUMLIC and S.ITEMP = I.ITEM and S.SESSAO ="
                            " (select max(s3.SESSAO) from CADPRO_STATUS s3 where s3.NUMLIC = I.NUMLIC)"
                            " join CADEST P on P.CADPRO = I.CADPRO"
                            " left join VCADORC CF on CF.ID_CADORC = IDX.ID_CADORC and CF.ITEM = IDX.ITEMORC"
                            " and cast(CF.VLRUNI as numeric(18,5)) > 0 and CF.CODIF = CF.GANHOU"
                            " left join PROLICS a on a.NUMLIC = I.NUMLIC and not exists (select 1 from PROLICS r"
                            " where r.NUMLIC = a.NUMLIC and r.CODIF_ALT = a.CODIF)"
                            " left join DESFOR c on c.CODIF = coalesce(a.CODIF, CF.CODIF)"
                            " where b.DTREAL <= :FIM and extract(year from b.DATAE) >= :LICANO"
                            " and substring(b.TIPOOBJETO_TCE from 1 for 3) not in ('PRD', 'PRI', 'RPO')")
           + procurementDocumentedNotSent(QStringLiteral("Z")) + prep.filter.andSql(QStringLiteral("b"))
           + procurementsLeftOut(prep, QStringLiteral("Z"))
           + QStringLiteral(" order by 8, 4, 3");
}

} // namespace

QString LICITANTE::tipoCondicao(const QString& modalidade, const QString& identific)
{
    if (modalidade != u"CNV")
        return {};
    const QString t = identific.toUpper();
    if (t == u"CONVIDADO E PARTICIPANTE")
        return QStringLiteral("CEP");
    if (t == QStringLiteral("CONVIDADO E NÃO PARTICIPANTE"))
        return QStringLiteral("CNP");
    if (t == QStringLiteral("NÃO CONVIDADO E PARTICIPANTE"))
        return QStringLiteral("NCP");
    return {};
}

const RecordLayout& LICITANTE::recordLayout()
{
    constexpr RecordField::Use blank = RecordField::Blank;
    static const RecordLayout kLayout("LICITANTE", {
        {"NR_LICITACAO"}, {"ANO_LICITACAO"}, {"CD_TIPO_MODALIDADE"}, {"TP_DOCUMENTO_LICITANTE"},
        {"NR_DOCUMENTO_LICITANTE"}, {"vazio", Layout::V1_3, blank}, {"vazio", Layout::V1_3, blank},
        {"TP_CONDICAO"}, {"TP_RESULTADO_HABILITACAO"}, {"BL_BENEFICIO_MICRO_EPP"},
    });
    return kLayout;
}

void LICITANTE::writeRecords(LicitaconFile& file, RunContext& ctx)
{
    db::Transaction& tr = ctx.transaction();
    db::Statement st(tr, query(ctx.prep));
    bindRun(st, ctx.prep);
    st.open();
    const QString tipo = QStringLiteral("LICITANTE");
    auto col = [&](const char* name) { return asRead(st.value(QLatin1String(name))); };
    // The condition is derived here, so rows that differ only in the raw
    // invitation text are folded after it (a repeat's checks add nothing:
    // same identification).
    while (st.next()) {
        ctx.recordOfProcurement(st.int64(QStringLiteral("NUMLIC_CADLIC")));
        const QString mod = col("CD_TIPO_MODALIDADE");
        const QString tpDoc = col("TP_DOCUMENTO_LICITANTE");
        const QString nrDoc = col("NR_DOCUMENTO_LICITANTE");
        const QString codif = col("CODIF");
        const QString nome = col("NOME");
        const QString condicao = shell::trimText(tipoCondicao(mod, col("IDENTIFIC")));
        const QString resultado = shell::trimText(col("TP_RESULTADO_HABILITACAO"));
        QString habilitacao;
        if (shell::trimText(col("TP_NIVEL_JUGALMENTO")) == u"G")
            habilitacao = (mod != u"CNV" && resultado == u"N") ? QStringLiteral("I") : resultado;
        LicitaconRecord record(recordLayout(), ctx.prep.layout);
        record.set("NR_LICITACAO", col("NR_LICITACAO"))
            .set("ANO_LICITACAO", col("ANO_LICITACAO"))
            .set("CD_TIPO_MODALIDADE", mod)
            .set("TP_DOCUMENTO_LICITANTE", tpDoc)
            .set("NR_DOCUMENTO_LICITANTE", documentNumberText(tpDoc, nrDoc))
            .set("TP_CONDICAO", condicao)
            .set("TP_RESULTADO_HABILITACAO", habilitacao)
            .set("BL_BENEFICIO_MICRO_EPP",
                 kMicro.contains(shell::trimText(mod)) ? col("BL_BENEFICIO_MICRO_EPP") : QString());
        const QString id = QStringLiteral("FORNECEDOR: ") + codif + QStringLiteral(", NOME: ") + nome;
        if (shell::trimText(tpDoc).isEmpty()) {
            ctx.ADICIONA_ERRO(QStringLiteral("LCE04"), tipo, id,
                              QStringLiteral("Tipo de Documento do Licitante não Informado. [Valores Válidos: "
                                             "E(Estrangeiro), F(CPF), J(CNPJ), P(Identificador Provisório)]."),
                              kMenuFornecedores);
            file.markIncorrect();
        }
        if (shell::trimText(nrDoc).isEmpty()) {
            ctx.ADICIONA_ERRO(QStringLiteral("LCE05"), tipo, id,
                              QStringLiteral("Número de Documento do Licitante não Informado."), kMenuFornecedores);
            file.markIncorrect();
        }
        if (mod == u"CNV" && condicao.isEmpty()) {
            ctx.ADICIONA_ERRO(QStringLiteral("LCE08"), tipo,
                              QStringLiteral("LICITAÇÃO: ") + col("PROCLIC") + QStringLiteral(", PROPONENTE: ") + codif
                                  + QStringLiteral(", NOME: ") + nome,
                              QStringLiteral("Tipo de Condição do licitante não Informado."),
                              QStringLiteral("INFORME NO MODULO COMPRAS MENU 04.LICITAÇÕES > 04.04.FASES DA "
                                             "LICITAÇÃO > 04.04.15.PROPONENTE / CREDENCIAMENTO > ABA: 2.DADOS "
                                             "ADICIONAIS, INFORME O CAMPO IDENTIFICAÇÃO PROPONENTE / FORNECEDOR "
                                             "(CONVITE)."));
            file.markIncorrect();
        }
        file.writeRecordOnce(col("PROCLIC") + u'\x1f' + codif + u'\x1f' + nome, record);
    }
}

} // namespace volda::licitacon
