#include "licitacon/writers/COMISSAO.h"

#include "licitacon/frame/CommonSelection.h"
#include "licitacon/frame/Documents.h"
#include "licitacon/frame/FieldText.h"
#include "licitacon/run/RunContext.h"
#include "licitacon/writers/NamedRecords.h"
#include "licitacon/writers/PersonColumns.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

namespace {

// One row per committee: the link to a selected procurement is an exists,
// so the document blob never goes through a distinct.
QString query(const Preparation& prep)
{
    return QStringLiteral(
               "select e.CODCOMISS as NR_COMISSAO, e.DATA as DT_DESIGNACAO,"
               " extract(year from e.DATA) as ANO_COMISSAO, e.TIPO as TP_COMISSAO,"
               " e.DT_INI_PI as DT_INICIO_VIGENCIA, e.DT_FIM_PI as DT_FINAL_VIGENCIA,"
               " e.PORTARIA, e.TPARQDIGITAL, e.ARQDIGITAL"
               " from COMISSAO e"
               " where e.DATA <= :FIM and exists (select 1 from LICITCOMISS d"
               " join CADLIC c on c.NUMLIC = d.NUMLIC join CADLICITACAO z on z.NUMLIC = c.NUMLIC"
               " where d.CODCOMISS = e.CODCOMISS")
           + procurementDocumentedNotSent(QStringLiteral("z")) + prep.filter.andSql(QStringLiteral("c"))
           + QStringLiteral(") order by e.CODCOMISS");
}

} // namespace

QString COMISSAO::documentName(const QString& codComiss, const QString& portaria, const QString& tipoArquivo)
{
    if (shell::trimText(codComiss).isEmpty() || shell::trimText(portaria).isEmpty()
        || shell::trimText(tipoArquivo).isEmpty())
        return {};
    QString p = portaria;
    p.replace(u'/', u'-');
    p.remove(u'.');
    return (QStringLiteral("Comissao_") + codComiss + u'_' + p + u'.' + tipoArquivo).left(200);
}

const RecordLayout& COMISSAO::recordLayout()
{
    static const RecordLayout kLayout("COMISSAO", {
        {"NR_COMISSAO"}, {"ANO_COMISSAO"}, {"TP_COMISSAO"}, {"DT_DESIGNACAO"}, {"DT_INICIO_VIGENCIA"},
        {"DT_FINAL_VIGENCIA"}, {"NOME_ARQUIVO_DOCUMENTO"},
    });
    return kLayout;
}

void COMISSAO::writeRecords(LicitaconFile& file, RunContext& ctx)
{
    db::Transaction& tr = ctx.transaction();
    db::Statement st(tr, query(ctx.prep));
    bindRun(st, ctx.prep);
    st.open();
    const QString tipo = QStringLiteral("COMISSAO");
    while (st.next()) {
        const QString nr = asRead(st.value(QStringLiteral("NR_COMISSAO")));
        ctx.recordNamedBy([&tr, nr] { return procurementsOfCommittee(tr, nr); });
        const QString ano = asRead(st.value(QStringLiteral("ANO_COMISSAO")));
        const QString tp = asRead(st.value(QStringLiteral("TP_COMISSAO")));
        const QString designacao = asRead(st.value(QStringLiteral("DT_DESIGNACAO")));
        const QString inicio = asRead(st.value(QStringLiteral("DT_INICIO_VIGENCIA")));
        const QString fim = asRead(st.value(QStringLiteral("DT_FINAL_VIGENCIA")));
        const QByteArray documento = st.blob(QStringLiteral("ARQDIGITAL"));
        QString nome = documentName(nr, asRead(st.value(QStringLiteral("PORTARIA"))),
                                    asRead(st.value(QStringLiteral("TPARQDIGITAL"))));
        const QString id = QStringLiteral("COMISSÃO: ") + nr;

        const struct {
            const char* code;
            bool fails;
            QString id, erro, remedio;
        } checks[] = {
            {"COM00", documento.isEmpty(), id, QStringLiteral("Comissão sem Documento informado."),
             QStringLiteral("RELACIONE UM DOCUMENTO COM A COMISSÃO QUE ESTÁ SENDO GERADA.") + kMenuComissoes},
            {"COM01", shell::trimText(nr).isEmpty(), QStringLiteral("COMISSÃO: [vazio]"),
             QStringLiteral("Número da comissão não informado."),
             QStringLiteral("INFORME O NÚMERO DA COMISSÃO QUE ESTÁ SENDO GERADA.") + kMenuComissoes},
            {"COM02", shell::trimText(ano).isEmpty(), id, QStringLiteral("Ano da Comissão não informado."),
             QStringLiteral("INFORME O ANO DA COMISSÃO QUE ESTÁ SENDO GERADA.") + kMenuComissoes},
            {"COM03", shell::trimText(tp).isEmpty(), id,
             QStringLiteral("Tipo de Comissão não informado. [Valores Válidos: E(Especial), G(Pregão), "
                            "P(Permanente), S(Servidor Designado)]"),
             QStringLiteral("INFORME O TIPO DA COMISSÃO QUE ESTÁ SENDO GERADA.") + kMenuComissoes},
            {"COM04", shell::trimText(designacao).isEmpty(), id, QStringLiteral("Data de Designação não informada."),
             QStringLiteral("INFORME A DATA DE DESIGNAÇÃO DA COMISSÃO QUE ESTÁ SENDO GERADA.") + kMenuComissoes},
            {"COM05", shell::trimText(inicio).isEmpty(), id,
             QStringLiteral("Data de Inicio de Vigência não informada."),
             QStringLiteral("INFORME A DATA DE INICIO DA VIGÊNCIA DA COMISSÃO QUE ESTÁ SENDO GERADA.") + kMenuComissoes},
        };
        for (const auto& c : checks) {
            if (c.fails) {
                ctx.ADICIONA_ERRO(QLatin1String(c.code), tipo, c.id, c.erro, c.remedio);
                file.markIncorrect();
            }
        }
        nome = saveRecordDocument(ctx, file, nome, documento, tipo, id,
                                  QStringLiteral("INFORME A PORTARIA E O TIPO DO ARQUIVO DA COMISSÃO QUE ESTÁ SENDO "
                                                 "GERADA.")
                                      + kMenuComissoes);
        file.writeRecord(LicitaconRecord(recordLayout(), ctx.prep.layout)
                             .set("NR_COMISSAO", nr)
                             .set("ANO_COMISSAO", ano)
                             .set("TP_COMISSAO", tp)
                             .set("DT_DESIGNACAO", designacao)
                             .set("DT_INICIO_VIGENCIA", inicio)
                             .set("DT_FINAL_VIGENCIA", fim)
                             .set("NOME_ARQUIVO_DOCUMENTO", nome));
    }
}

} // namespace volda::licitacon
