#include "licitacon/writers/ITEM_CON.h"

#include "licitacon/frame/CommonSelection.h"
#include "licitacon/frame/FieldText.h"
#include "licitacon/run/RunContext.h"
#include "licitacon/writers/ContractItems.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

void ITEM_CON::writeRecords(LicitaconFile& file, RunContext& ctx)
{
    const Preparation& prep = ctx.prep;
    db::Transaction tr(ctx.connection(), db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select distinct z.NUMPRO as NR_LICITACAO, z.ANOMOD as ANO_LICITACAO,"
                                        " z.OBRA, ")
                             + contractNumber(prep, QStringLiteral("a"))
                             + QStringLiteral(" as NR_CONTRATO, a.ANO as ANO_CONTRATO, c.ITEM as NR_ITEM,"
                                              " coalesce(c.LOTELIC, '0') as NR_LOTE, c.QTD as QT_ITENS,"
                                              " c.VLUNIT as VL_ITEM, c.VLTOTAL as VL_TOTAL_ITEM,"
                                              " substring(z.TIPOOBJETO_TCE from 1 for 3) as CD_TIPO_MODALIDADE,"
                                              " a.INSTRUMENTO as TP_INSTRUMENTO, c.PERC_BDI as PC_BDI,"
                                              " c.PERC_ENCSOC as PC_ENCARGOS_SOCIAIS")
                             + contractItemsFromWhere(prep)
                             + QStringLiteral(" order by 11, 2, 1, 5, 4, 7, 6"));
    bindRun(st, prep);
    st.open();
    const QString tipo = QStringLiteral("ITEM_CON");
    auto col = [&](const char* name) { return asRead(st.value(QLatin1String(name))); };
    auto money = [&](const char* name) { return amount(st.decimal(QLatin1String(name))); };
    while (st.next()) {
        const QString nrItem = col("NR_ITEM");
        if (shell::trimText(nrItem).isEmpty()) {
            ctx.ADICIONA_ERRO(QStringLiteral("ICON08"), tipo,
                              QStringLiteral("CONTRATO: ") + col("NR_CONTRATO") + u'/' + col("ANO_CONTRATO"),
                              QStringLiteral("Número do Item não Informado."), kMenuItensContrato);
            file.markIncorrect();
        }
        QStringList record = contractItemKeyFields(
            {col("NR_LICITACAO"), col("ANO_LICITACAO"), col("CD_TIPO_MODALIDADE"), col("NR_CONTRATO"),
             col("ANO_CONTRATO"), col("TP_INSTRUMENTO"), col("NR_LOTE")},
            QStringLiteral("ICON"), tipo, file, ctx);
        const bool obra = col("OBRA") == u"S";
        record << asInteger(nrItem).value_or(QString()) << money("QT_ITENS") << money("VL_ITEM")
               << money("VL_TOTAL_ITEM") << (obra ? money("PC_BDI") : QString())
               << (obra ? money("PC_ENCARGOS_SOCIAIS") : QString());
        file.writeRecord(record);
    }
}

} // namespace volda::licitacon
