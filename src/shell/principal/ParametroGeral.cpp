#include "shell/principal/ParametroGeral.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::shell {

namespace {

// The general row as a run's lock makes it where the table has none: every
// setting null.
const char* const kColunasLinhaNua[] = {
    "SIAPC", "CTA_DISP", "CAD_RELAC_FICHA", "RUBZEROS", "LICANO", "MUNICIPIO", "CONTRATO_PAD", "CONTRATO_LICITACON",
    "FORMA_IMPORTA_ARQAUX", "PATH_ARQUIVO_EXEC_UG", "PATH_ARQUIVO_EXEC_GRP", "PATH_ARQUIVO_MGS_UG", "EMPRESA",
};

QString condicaoLinhaNua()
{
    QString sql = QStringLiteral("TIPO = 'C'");
    for (const char* coluna : kColunasLinhaNua)
        sql += QStringLiteral(" and %1 is null").arg(QLatin1String(coluna));
    return sql;
}

} // namespace

void SemeiaParametroGeral(db::Connection& conexao, const QDate& hoje)
{
    db::Transaction tr(conexao);
    qint64 linhas = 0, nuas = 0;
    {
        db::Statement st(tr, QStringLiteral("select count(*), count(case when %1 then 1 end) from VOLDA_PARAM")
                                 .arg(condicaoLinhaNua()));
        st.open();
        if (st.next()) {
            linhas = st.int64(0);
            nuas = st.int64(1);
        }
    }

    // An empty table, or one holding only the bare general row, gets the
    // defaults: the bare row stands for no row.
    if (linhas == nuas) {
        if (linhas == 0) {
            db::Statement ins(tr, QStringLiteral("insert into VOLDA_PARAM (TIPO) values ('C')"));
            ins.execute();
        }
        QString municipio;
        {
            db::Statement cid(tr, QStringLiteral("SELECT FIRST 1 UPPER(CID) AS CID FROM CADCLI"));
            cid.open();
            if (cid.next())
                municipio = RemoveAcentos(cid.text("CID"));
        }
        db::Statement padroes(tr, QStringLiteral("update VOLDA_PARAM set SIAPC = 'F', CTA_DISP = 'C',"
                                                 " CAD_RELAC_FICHA = 'S', RUBZEROS = '000', LICANO = :LICANO,"
                                                 " CONTRATO_PAD = 'C', MUNICIPIO = :MUNICIPIO where ")
                                      + condicaoLinhaNua());
        padroes.bind("LICANO", hoje.toString(QStringLiteral("yyyy")));
        if (municipio.isEmpty())
            padroes.bindNull("MUNICIPIO");
        else
            padroes.bind("MUNICIPIO", municipio.left(50));
        padroes.execute();
        tr.commit();
        return;
    }

    db::Value tipo, empresa;
    bool siapcVazio = false;
    {
        db::Statement st(tr, QStringLiteral("select * from VOLDA_PARAM"));
        st.open();
        if (st.next()) {
            siapcVazio = st.isNull("SIAPC") || st.text("SIAPC").trimmed().isEmpty();
            tipo = st.value("TIPO");
            empresa = st.value("EMPRESA");
        }
    }
    if (siapcVazio) {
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
