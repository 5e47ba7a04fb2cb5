#include "licitacon/writers/CONTRATO.h"

#include "licitacon/frame/CommonSelection.h"
#include "licitacon/frame/FieldText.h"
#include "licitacon/frame/LeftOutRecords.h"
#include "licitacon/run/RunContext.h"
#include "licitacon/writers/Contratos.h"
#include "licitacon/writers/PersonColumns.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

namespace {

const QString kMenuContratos =
    QStringLiteral("INFORME NO MODULO COMPRAS MENU 04.LICITAÇÕES > 04.11.CADASTRO DE CONTRATOS, INFORME O CAMPO: ");

QString select(const Preparation& prep, ContractBranch branch)
{
    const ContractProcurement p = contractProcurement(branch, QStringLiteral("a"), QStringLiteral("z.PROCLIC"));
    const bool licitacao = branch == ContractBranch::Procurement;
    auto digitsOnly = [](const QString& column) {
        return QStringLiteral("replace(replace(replace(%1, '/', ''), '.', ''), '-', '')").arg(column);
    };
    return QStringLiteral("select a.CODIGO, ") + p.nrLicitacao + QStringLiteral(" as NR_LICITACAO, ") + p.anoLicitacao
           + QStringLiteral(" as ANO_LICITACAO,"
                            " ")
           + documentNumberSql(QStringLiteral("d"))
           + QStringLiteral(" as NR_DOCUMENTO_CONTRATADO,"
                            " a.VALCON as VL_CONTRATO, a.VIGENI as DT_INICIO_VIGENCIA, a.VIGENF as DT_FINAL_VIGENCIA,"
                            " coalesce((select max(t.DATAENCERRAMENTO) from CONTRATOSADITAMENTO t"
                            " where t.CONTRATO = a.CODIGO and t.DTLAN <= :FIM), a.VIGENF) as DT_FINAL_VIGENCIA_PRAZO, ")
           + contractNumber(prep, QStringLiteral("a"))
           + QStringLiteral(" as NR_CONTRATO, a.ANO as ANO_CONTRATO,"
                            " substring(a.OBJETO_COMPLETO from 1 for 500) as DS_OBJETO,"
                            " substring(a.JUSTIFICATIVA from 1 for 300) as DS_JUSTIFICATIVA,"
                            " substring(a.OBS from 1 for 500) as DS_OBSERVACAO, a.DTASSI as DT_ASSINATURA,"
                            " substring(") + p.proclic + QStringLiteral(" from 1 for 6) as NR_PROCESSO,"
                            " substring(") + p.proclic + QStringLiteral(" from 8 for 2) as ANO_PROCESSO,"
                            " case when a.GARANT is not null then 'S' else 'N' end as BL_GARANTIA, ")
           + documentKindSql(QStringLiteral("d"))
           + QStringLiteral(" as TP_DOCUMENTO_CONTRATADO,"
                            " case when a.TIPO_CONTRATO = 'R' then 'N' else 'S' end as BL_GERA_DESPESA, ")
           + p.modalidade + QStringLiteral(" as CD_TIPO_MODALIDADE, a.INSTRUMENTO as TP_INSTRUMENTO, ")
           + (licitacao ? QStringLiteral("coalesce(z.MULT_ENTIDADE, 'N')") : QStringLiteral("cast(null as char(1))"))
           + QStringLiteral(" as MULT_ENTIDADE, (select first 1 ") + digitsOnly(QStringLiteral("f.INSMF"))
           + QStringLiteral(" from CONSORCIO k join CONTRATOS kc on kc.CODIGO = k.CONTRATO"
                            " join DESFOR f on f.CODIF = kc.CODIF where k.CODIGO = a.CONSORCIO) as CNPJ_CONSORCIO, ")
           + (licitacao ? QStringLiteral("(select first 1 ") + digitsOnly(QStringLiteral("t.CGC"))
                              + QStringLiteral(" from TABEMPRESA t where t.EMPRESA = z.EMPRESA)")
                        : QStringLiteral("cast(null as varchar(18))"))
           + QStringLiteral(" as CNPJ_ORGAO_GERENCIADOR"
                            " from CONTRATOS a join DESFOR d on d.CODIF = a.CODIF")
           + p.joins + QStringLiteral(" where 1 = 1") + p.condition
           + contractPredicates(prep, QStringLiteral("a"), QStringLiteral("a"));
}

QString query(const Preparation& prep)
{
    return unionOrdered({select(prep, ContractBranch::Procurement), select(prep, ContractBranch::Module)},
                        QStringLiteral("TP_DOCUMENTO_CONTRATADO, ANO_LICITACAO, NR_LICITACAO, CODIGO"));
}

} // namespace

const RecordLayout& CONTRATO::recordLayout()
{
    static const RecordLayout kLayout("CONTRATO", {
        {"NR_LICITACAO"}, {"ANO_LICITACAO"}, {"CD_TIPO_MODALIDADE"}, {"NR_CONTRATO"}, {"ANO_CONTRATO"},
        {"TP_INSTRUMENTO"}, {"NR_PROCESSO"}, {"ANO_PROCESSO"}, {"TP_DOCUMENTO_CONTRATADO"},
        {"NR_DOCUMENTO_CONTRATADO"}, {"DT_INICIO_VIGENCIA"}, {"DT_FINAL_VIGENCIA_PRAZO"}, {"VL_CONTRATO"},
        {"DT_ASSINATURA"}, {"BL_GARANTIA"}, {"NR_DIAS_PRAZO"}, {"DS_OBJETO"},
        {"vazio", Layout::V1_3, RecordField::Blank}, {"BL_EMERGENCIAL"}, {"DS_JUSTIFICATIVA"},
        {"CNPJ_CONSORCIO"}, {"CNPJ_ORGAO_GERENCIADOR"}, {"BL_GERA_DESPESA"}, {"DS_OBSERVACAO"},
    });
    return kLayout;
}

void CONTRATO::writeRecords(LicitaconFile& file, RunContext& ctx)
{
    db::Transaction& tr = ctx.transaction();
    db::Statement st(tr, query(ctx.prep));
    bindRun(st, ctx.prep);
    st.open();
    const QString tipo = QStringLiteral("CONTRATO");
    logLeftOut(ctx, file, ctx.prep.leftOut.contracts, tipo, false);
    auto col = [&](const char* name) { return asRead(st.value(QLatin1String(name))); };
    auto trimmed = [&](const char* name) { return shell::trimText(col(name)); };
    while (st.next()) {
        const QString codigo = st.text(QStringLiteral("CODIGO"));
        ctx.recordOfContract(codigo);
        const QString id = contractId(col("NR_CONTRATO"), col("ANO_CONTRATO"));
        const QString nrLicitacao = procurementNumberField(ctx, file, tipo, col("NR_LICITACAO"), id);

        // A contract without value or without its term dates keeps the
        // field empty and is reported, rather than stopping the run or
        // counting days from a zero date.
        QString valor;
        if (st.isNull(QStringLiteral("VL_CONTRATO"))) {
            ctx.ADICIONA_ERRO(QStringLiteral("CON_VALOR"), tipo, id,
                              QStringLiteral("Valor do Contrato não informado."),
                              kMenuContratos + QStringLiteral("VALOR DO CONTRATO."));
            file.markIncorrect();
        } else {
            const Decimal v = st.decimal(QStringLiteral("VL_CONTRATO"));
            valor = amount(v);
            if (v.sign() < 0) {
                ctx.ADICIONA_ERRO(QStringLiteral("CON_VALOR"), tipo, id,
                                  QStringLiteral("Valor do Contrato negativo: %1.").arg(valor),
                                  kMenuContratos + QStringLiteral("VALOR DO CONTRATO, MAIOR OU IGUAL A ZERO."));
                file.markIncorrect();
            }
        }
        // A date before 1900 is a placeholder for none (01/01/0001,
        // 30/12/1899), never a signature.
        const QDate assinatura = st.date(QStringLiteral("DT_ASSINATURA"));
        if (!assinatura.isValid() || assinatura < QDate(1900, 1, 1)) {
            ctx.ADICIONA_ERRO(QStringLiteral("CON_ASSIN"), tipo, id,
                              QStringLiteral("Data de Assinatura do Contrato inválida: %1.")
                                  .arg(trimmed("DT_ASSINATURA")),
                              kMenuContratos + QStringLiteral("DATA DE ASSINATURA."));
            file.markIncorrect();
        }
        QString prazo;
        const QDate inicio = st.date(QStringLiteral("DT_INICIO_VIGENCIA"));
        const QDate fim = st.date(QStringLiteral("DT_FINAL_VIGENCIA"));
        if (st.isNull(QStringLiteral("DT_INICIO_VIGENCIA")) || st.isNull(QStringLiteral("DT_FINAL_VIGENCIA"))) {
            ctx.ADICIONA_ERRO(QStringLiteral("CON_VIGEN"), tipo, id,
                              QStringLiteral("Data de Início ou de Término da Vigência do Contrato não informada."),
                              kMenuContratos + QStringLiteral("VIGÊNCIA."));
            file.markIncorrect();
        } else {
            prazo = QString::number(qAbs(inicio.daysTo(fim)) + 1);
        }

        const bool multiEntidade = col("MULT_ENTIDADE") == u"S";
        file.writeRecord(LicitaconRecord(recordLayout(), ctx.prep.layout)
                             .set("NR_LICITACAO", nrLicitacao)
                             .set("ANO_LICITACAO", col("ANO_LICITACAO"))
                             .set("CD_TIPO_MODALIDADE", col("CD_TIPO_MODALIDADE"))
                             .set("NR_CONTRATO", trimmed("NR_CONTRATO"))
                             .set("ANO_CONTRATO", trimmed("ANO_CONTRATO"))
                             .set("TP_INSTRUMENTO", oneCharacter(col("TP_INSTRUMENTO")))
                             .set("NR_PROCESSO", trimmed("NR_PROCESSO"))
                             .set("ANO_PROCESSO", QStringLiteral("20") + trimmed("ANO_PROCESSO"))
                             .set("TP_DOCUMENTO_CONTRATADO", trimmed("TP_DOCUMENTO_CONTRATADO"))
                             .set("NR_DOCUMENTO_CONTRATADO", documentNumberText(col("TP_DOCUMENTO_CONTRATADO"),
                                                                                col("NR_DOCUMENTO_CONTRATADO")))
                             .set("DT_INICIO_VIGENCIA", trimmed("DT_INICIO_VIGENCIA"))
                             .set("DT_FINAL_VIGENCIA_PRAZO", trimmed("DT_FINAL_VIGENCIA_PRAZO"))
                             .set("VL_CONTRATO", valor)
                             .set("DT_ASSINATURA", trimmed("DT_ASSINATURA"))
                             .set("BL_GARANTIA", trimmed("BL_GARANTIA"))
                             .set("NR_DIAS_PRAZO", prazo)
                             .set("DS_OBJETO", flattened(col("DS_OBJETO")))
                             .set("BL_EMERGENCIAL", QStringLiteral("N"))
                             .set("DS_JUSTIFICATIVA", flattened(col("DS_JUSTIFICATIVA")))
                             .set("CNPJ_CONSORCIO", multiEntidade ? col("CNPJ_CONSORCIO") : QString())
                             .set("CNPJ_ORGAO_GERENCIADOR", multiEntidade ? col("CNPJ_ORGAO_GERENCIADOR") : QString())
                             .set("BL_GERA_DESPESA", trimmed("BL_GERA_DESPESA"))
                             .set("DS_OBSERVACAO", flattened(col("DS_OBSERVACAO"))));
        ctx.written.contracts.insert(codigo);
    }
}

} // namespace volda::licitacon
