#include "licitacon/writers/LOTE_CON.h"

#include "licitacon/frame/CommonSelection.h"
#include "licitacon/frame/FieldText.h"
#include "licitacon/run/RunContext.h"
#include "licitacon/writers/ContractItems.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace volda::licitacon {

const RecordLayout& LOTE_CON::recordLayout()
{
    static const RecordLayout kLayout("LOTE_CON", {
        {"NR_LICITACAO"}, {"ANO_LICITACAO"}, {"CD_TIPO_MODALIDADE"}, {"NR_CONTRATO"}, {"ANO_CONTRATO"},
        {"TP_INSTRUMENTO"}, {"NR_LOTE"}, {"VL_LOTE"},
    });
    return kLayout;
}

void LOTE_CON::writeRecords(LicitaconFile& file, RunContext& ctx)
{
    const Preparation& prep = ctx.prep;
    db::Transaction& tr = ctx.transaction();
    db::Statement st(tr, QStringLiteral("select ") + contractItemKeyColumns(prep)
                             + QStringLiteral(", sum(c.VLTOTAL) as VL_LOTE, a.CODIGO") + contractItemsFromWhere(prep)
                             + QStringLiteral(" group by 1, 2, 3, 4, 5, 6, 7, 9 order by 6, 2, 1, 5, 4, 3, 9"));
    bindRun(st, prep);
    st.open();
    const QString tipo = QStringLiteral("LOTE_CON");
    ContractKeys keys;
    while (st.next()) {
        const QString codigo = st.text(QStringLiteral("CODIGO"));
        ctx.recordOfContract(codigo);
        const ContractItemKey key = contractItemKey(st);
        const QStringList fields = contractItemKeyFields(key, QStringLiteral("LCON"), tipo, file, ctx);
        if (!keys.add(ctx, file, QStringLiteral("LCON"), tipo, codigo, key, fields, QString()))
            continue;
        LicitaconRecord record(recordLayout(), prep.layout);
        setContractItemKey(record, fields);
        record.set("VL_LOTE", optionalAmount(st.value(QStringLiteral("VL_LOTE"))));
        file.writeRecord(record);
    }
}

} // namespace volda::licitacon
