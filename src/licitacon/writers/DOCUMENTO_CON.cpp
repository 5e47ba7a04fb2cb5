#include "licitacon/writers/DOCUMENTO_CON.h"

#include "licitacon/frame/CommonSelection.h"
#include "licitacon/frame/Documents.h"
#include "licitacon/frame/FieldText.h"
#include "licitacon/run/RunContext.h"
#include "licitacon/writers/Contratos.h"
#include "licitacon/writers/PersonColumns.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

namespace {

// Event types whose empty document is not saved: the court takes their
// record without a file. A termination, an amendment or an apostille is
// its document: an empty one is an error, as for the other events.
const QString kSemArquivo = QStringLiteral("ORD,SCD,SCC,SCO,REC,AOC,ADC,TRD,TRP,PUC,");

// One row per event and document; the document's content is joined to the
// union afterwards, so no blob goes through the duplicate removal.
QString select(const Preparation& prep, ContractBranch branch)
{
    const ContractProcurement p = contractProcurement(branch, QStringLiteral("e"), QStringLiteral("e.PROCLIC"));
    const QString tipoEvento = eventCode(QStringLiteral("a.TIPO_EVENTO"));
    return QStringLiteral("select ") + p.nrLicitacao + QStringLiteral(" as NR_LICITACAO, ") + p.anoLicitacao
           + QStringLiteral(" as ANO_LICITACAO, b.CODDOCUMENTO, b.TPARQDIGITAL, ")
           + contractNumber(prep, QStringLiteral("e"))
           + QStringLiteral(" as NR_CONTRATO, e.ANO as ANO_CONTRATO, case when ") + tipoEvento
           + QStringLiteral(" <> '' then a.SQ_EVENTO end as SQ_EVENTO, ") + tipoEvento
           + QStringLiteral(" as CD_TIPO_EVENTO, ") + eventCode(QStringLiteral("a.TIPO_DOCUMENTO"))
           + QStringLiteral(" as CD_TIPO_DOCUMENTO, e.CODIGO, a.SQ_EVENTO as SQ_EVENTO_NOME, ") + p.modalidade
           + QStringLiteral(" as CD_TIPO_MODALIDADE, e.INSTRUMENTO as TP_INSTRUMENTO"
                            " from VOLDA_EVENTO a"
                            " left join VOLDA_DOCUMENTO b on b.CODEVENTO = a.CODEVENTO"
                            " join CONTRATOS e on e.CODIGO = a.CONTRATO")
           + p.joins
           + QStringLiteral(" where a.TIPO = 'C' and a.TIPO_EVENTO <> 'CON' and a.DT_EVENTO <= :FIM")
           + p.condition + contractPredicates(prep, QStringLiteral("e"), QStringLiteral("e"));
}

QString query(const Preparation& prep)
{
    return QStringLiteral("select u.*, d.ARQDIGITAL from (") + select(prep, ContractBranch::Procurement)
           + QStringLiteral(" union ") + select(prep, ContractBranch::Module)
           + QStringLiteral(") u left join VOLDA_DOCUMENTO d on d.CODDOCUMENTO = u.CODDOCUMENTO"
                            " order by u.CD_TIPO_MODALIDADE, u.ANO_LICITACAO, u.NR_LICITACAO, u.NR_CONTRATO,"
                            " u.TPARQDIGITAL, u.CODIGO, u.SQ_EVENTO_NOME, u.CODDOCUMENTO");
}

} // namespace

QString DOCUMENTO_CON::documentName(const db::Value& codigo, const db::Value& sqEvento, const db::Value& tipoArquivo)
{
    // A blank file type names no file, as a missing one.
    if (codigo.isNull() || sqEvento.isNull() || tipoArquivo.isNull() || shell::trimText(asRead(tipoArquivo)).isEmpty())
        return {};
    QString chave = asRead(codigo) + u'_' + asRead(sqEvento);
    for (const QChar c : {u'.', u'-', u'/'})
        chave.replace(c, u'_');
    return (QStringLiteral("Contrato_") + chave + u'.' + asRead(tipoArquivo)).left(200);
}

bool DOCUMENTO_CON::savesDocument(const QString& tipoEvento, const QByteArray& content)
{
    return !shell::trimText(QString::fromLatin1(content)).isEmpty() || !isInList(tipoEvento, kSemArquivo);
}

const RecordLayout& DOCUMENTO_CON::recordLayout()
{
    static const RecordLayout kLayout("DOCUMENTO_CON", {
        {"NR_LICITACAO"}, {"ANO_LICITACAO"}, {"CD_TIPO_MODALIDADE"}, {"NR_CONTRATO"}, {"ANO_CONTRATO"},
        {"TP_INSTRUMENTO"}, {"SQ_EVENTO"}, {"CD_TIPO_DOCUMENTO"}, {"NOME_ARQUIVO_DOCUMENTO"},
    });
    return kLayout;
}

void DOCUMENTO_CON::writeRecords(LicitaconFile& file, RunContext& ctx)
{
    // One pass: the header counts the records written.
    db::Transaction& tr = ctx.transaction();
    db::Statement st(tr, query(ctx.prep));
    bindRun(st, ctx.prep);
    st.open();
    const QString tipo = QStringLiteral("DOCUMENTO_CON");
    auto col = [&](const char* name) { return asRead(st.value(QLatin1String(name))); };
    while (st.next()) {
        ctx.recordOfContract(st.text(QStringLiteral("CODIGO")));
        const QString id = contractId(col("NR_CONTRATO"), col("ANO_CONTRATO"));
        const QByteArray content = st.blob(QStringLiteral("ARQDIGITAL"));
        QString nome = documentName(st.value(QStringLiteral("CODIGO")), st.value(QStringLiteral("SQ_EVENTO_NOME")),
                                    st.value(QStringLiteral("TPARQDIGITAL")));
        // A document whose name lacks a part (its file type) is an error
        // of its record, as an empty one is; an event without a document
        // row has nothing to name.
        const bool temDocumento = !st.isNull(QStringLiteral("CODDOCUMENTO"));
        if (temDocumento && savesDocument(col("CD_TIPO_EVENTO"), content))
            nome = saveRecordDocument(ctx, file, nome, content, tipo,
                                      id + QStringLiteral(", SQ. EVENTO: ") + col("SQ_EVENTO"),
                                      QStringLiteral("INFORME NO MODULO COMPRAS MENU 04.LICITAÇÕES > 04.11.CADASTRO "
                                                     "DE CONTRATOS > EVENTOS > DOCUMENTO."));
        else if (!shell::trimText(nome).isEmpty())
            nome = safeDocumentName(nome);
        file.writeRecord(LicitaconRecord(recordLayout(), ctx.prep.layout)
                             .set("NR_LICITACAO", procurementNumberField(ctx, file, tipo, col("NR_LICITACAO"), id))
                             .set("ANO_LICITACAO", col("ANO_LICITACAO"))
                             .set("CD_TIPO_MODALIDADE", col("CD_TIPO_MODALIDADE"))
                             .set("NR_CONTRATO", col("NR_CONTRATO"))
                             .set("ANO_CONTRATO", col("ANO_CONTRATO"))
                             .set("TP_INSTRUMENTO", oneCharacter(col("TP_INSTRUMENTO")))
                             .set("SQ_EVENTO", col("SQ_EVENTO"))
                             .set("CD_TIPO_DOCUMENTO", col("CD_TIPO_DOCUMENTO"))
                             .set("NOME_ARQUIVO_DOCUMENTO", nome));
    }
}

} // namespace volda::licitacon
