#include "licitacon/writers/ITEM_CON.h"

#include "licitacon/frame/CommonSelection.h"
#include "licitacon/frame/FieldText.h"
#include "licitacon/run/RunContext.h"
#include "licitacon/writers/ContractItems.h"
#include "licitacon/writers/Contratos.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

void ITEM_CON::writeRecords(LicitaconFile& file, RunContext& ctx)
{
    const Preparation& prep = ctx.prep;
    db::Transaction& tr = ctx.transaction();
    db::Statement st(tr, QStringLiteral("select distinct ") + contractItemKeyColumns(prep)
                             + QStringLiteral(", z.OBRA, c.ITEM as NR_ITEM, c.QTD as QT_ITENS, c.VLUNIT as VL_ITEM,"
                                              " c.VLTOTAL as VL_TOTAL_ITEM, c.PERC_BDI as PC_BDI,"
                                              " c.PERC_ENCSOC as PC_ENCARGOS_SOCIAIS")
                             + contractItemsFromWhere(prep) + QStringLiteral(" order by 6, 2, 1, 5, 4, 3, 9"));
    bindRun(st, prep);
    st.open();
    const QString tipo = QStringLiteral("ITEM_CON");
    auto col = [&](const char* name) { return asRead(st.value(QLatin1String(name))); };
    auto money = [&](const char* name) { return amount(st.decimal(QLatin1String(name))); };
    while (st.next()) {
        const QString nrItem = col("NR_ITEM");
        if (shell::trimText(nrItem).isEmpty()) {
            ctx.ADICIONA_ERRO(QStringLiteral("ICON08"), tipo, contractId(col("NR_CONTRATO"), col("ANO_CONTRATO")),
                              QStringLiteral("Número do Item não Informado."), kMenuItensContrato);
            file.markIncorrect();
        }
        QStringList record = contractItemKeyFields(contractItemKey(st), QStringLiteral("ICON"), tipo, file, ctx);
        const bool obra = col("OBRA") == u"S";
        record << asInteger(nrItem).value_or(QString()) << money("QT_ITENS") << money("VL_ITEM")
               << money("VL_TOTAL_ITEM") << (obra ? money("PC_BDI") : QString())
               << (obra ? money("PC_ENCARGOS_SOCIAIS") : QString());
        file.writeRecord(record);
    }
}

} // namespace volda::licitacon
