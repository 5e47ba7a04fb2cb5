// Allocations of the contracts that generate expense and were made without
// one (the contracts of the contracts module alone), so that every
// contract's budget record reaches the LicitaCon allocations file.
#include <vector>

#include "DemoContext.h"
#include "DemoInserter.h"
#include "DemoWriters.h"
#include "platform/db/Statement.h"

namespace volda::demo {

void writeLicitaconContratos(DemoContext& ctx)
{
    struct Pending {
        QString codigo;
        int entity;
    };
    std::vector<Pending> pending;
    {
        db::Statement st(ctx.transaction(),
                         QStringLiteral("SELECT A.CODIGO, A.EMPRESA FROM CONTRATOS A WHERE A.TIPO_CONTRATO = 'P'"
                                        " AND NOT EXISTS (SELECT 1 FROM CONTRATOS_DOTACAO B"
                                        " WHERE B.CONTRATO = A.CODIGO) ORDER BY A.CODIGO"));
        st.open();
        while (st.next())
            pending.push_back({st.text(0), int(st.int64(1))});
    }
    DemoInserter dotacao(ctx, "CONTRATOS_DOTACAO", {"CONTRATO", "FICHA"});
    int n = 0;
    for (const Pending& p : pending) {
        std::vector<int> fichas;
        for (const Allocation& a : ctx.model.allocations)
            if (a.entity == p.entity && a.action >= 0)
                fichas.push_back(a.ficha);
        if (!fichas.empty())
            dotacao.add({p.codigo, fichas[std::size_t(7 * n++) % fichas.size()]});
    }
    ctx.commit();
}

} // namespace volda::demo
