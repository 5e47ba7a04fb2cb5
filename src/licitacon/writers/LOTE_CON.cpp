#include "licitacon/writers/LOTE_CON.h"

#include "licitacon/frame/CommonSelection.h"
#include "licitacon/frame/FieldText.h"
#include "licitacon/run/RunContext.h"
#include "licitacon/writers/ContractItems.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace volda::licitacon {

void LOTE_CON::writeRecords(LicitaconFile& file, RunContext& ctx)
{
    const Preparation& prep = ctx.prep;
    db::Transaction tr(ctx.connection(), db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select z.NUMPRO as NR_LICITACAO, z.ANOMOD as ANO_LICITACAO,"
                                        " coalesce(c.LOTELIC, '0') as NR_LOTE, ")
                             + contractNumber(prep, QStringLiteral("a"))
                             + QStringLiteral(" as NR_CONTRATO, a.ANO as ANO_CONTRATO,"
                                              " substring(z.TIPOOBJETO_TCE from 1 for 3) as CD_TIPO_MODALIDADE,"
                                              " a.INSTRUMENTO as TP_INSTRUMENTO, sum(c.VLTOTAL) as VL_LOTE")
                             + contractItemsFromWhere(prep)
                             + QStringLiteral(" group by 1, 2, 3, 4, 5, 6, 7 order by 6, 2, 1, 5, 4, 3"));
    bindRun(st, prep);
    st.open();
    auto col = [&](const char* name) { return asRead(st.value(QLatin1String(name))); };
    while (st.next()) {
        QStringList record = contractItemKeyFields(
            {col("NR_LICITACAO"), col("ANO_LICITACAO"), col("CD_TIPO_MODALIDADE"), col("NR_CONTRATO"),
             col("ANO_CONTRATO"), col("TP_INSTRUMENTO"), col("NR_LOTE")},
            QStringLiteral("LCON"), QStringLiteral("LOTE_CON"), file, ctx);
        record << amount(st.decimal("VL_LOTE"));
        file.writeRecord(record);
    }
}

} // namespace volda::licitacon
