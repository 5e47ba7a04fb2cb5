/*
 * Supplies the texts of the main window: status values read from the database, and a caption and
 * version text built from the arguments. The caption reuses the version text, so a change to that
 * wording shows in both places.
 */
#include "shell/principal/DadosPrincipal.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace volda::shell {

DadosStatusPrincipal LeDadosStatusPrincipal(db::Connection& conexao)
{
    DadosStatusPrincipal d;
    db::Transaction tr(conexao, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("SELECT TABEMPRESA.TIPO, CADCLI.CLNT1, CADCLI.MEXER FROM CADCLI"
                                        " INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = CADCLI.EMPRESA"));
    st.open();
    // Only the first joined row counts. The query sets no order, so with several rows the database
    // chooses which one that is.
    if (st.next()) {
        d.exercicio = st.text("MEXER");
        d.entidade = st.text("CLNT1");
    }
    return d;
}

QString CaptionPrincipal(const QDateTime& modificado, const QString& versao)
{
    if (!modificado.isValid())
        return QStringLiteral("VOLDA");
    return QStringLiteral("KOLV 8.0 - MODULO VOLDA - Atualizado dia ")
           + modificado.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("   ")
           + TextoVersaoPrincipal(versao);
}

QString TextoVersaoPrincipal(const QString& versao)
{
    return QStringLiteral("Versão : ") + versao;
}

} // namespace volda::shell
