#include "shell/principal/ParametroGeral.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::shell {

void SemeiaParametroGeral(db::Connection& conexao, const QDate& hoje)
{
    db::Transaction tr(conexao);
    bool temLinha = false;
    bool siapcVazio = false;
    db::Value tipo, empresa;
    {
        db::Statement st(tr, QStringLiteral("select * from VOLDA_PARAM"));
        st.open();
        if (st.next()) {
            temLinha = true;
            siapcVazio = st.isNull("SIAPC") || st.text("SIAPC").trimmed().isEmpty();
            tipo = st.value("TIPO");
            empresa = st.value("EMPRESA");
        }
    }

    if (!temLinha) {
        QString municipio;
        {
            db::Statement cid(tr, QStringLiteral("SELECT FIRST 1 UPPER(CID) AS CID FROM CADCLI"));
            cid.open();
            if (cid.next())
                municipio = RemoveAcentos(cid.text("CID"));
        }
        db::Statement ins(tr, QStringLiteral(
                                  "insert into VOLDA_PARAM (SIAPC, CTA_DISP, CAD_RELAC_FICHA, RUBZEROS,"
                                  " LICANO, CONTRATO_PAD, TIPO, MUNICIPIO)"
                                  " values ('F', 'C', 'S', '000', :LICANO, 'C', 'C', :MUNICIPIO)"));
        ins.bind("LICANO", hoje.toString(QStringLiteral("yyyy")));
        if (municipio.isEmpty())
            ins.bindNull("MUNICIPIO");
        else
            ins.bind("MUNICIPIO", municipio.left(50));
        ins.execute();
    } else if (siapcVazio) {
        // The table has no key: the first row is found again by its kind
        // and entity with the same empty mark.
        db::Statement upd(tr, QStringLiteral(
                                  "update VOLDA_PARAM set SIAPC = 'F'"
                                  " where TIPO is not distinct from :TIPO"
                                  " and EMPRESA is not distinct from :EMPRESA"
                                  " and (SIAPC is null or trim(SIAPC) = '')"));
        upd.bind("TIPO", tipo);
        upd.bind("EMPRESA", empresa);
        upd.execute();
    }
    tr.commit();
}

} // namespace volda::shell
