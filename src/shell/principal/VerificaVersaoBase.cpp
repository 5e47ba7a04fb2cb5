/*
 * Compares the schema level stored in the database with the lowest one the program accepts, and
 * tells the user when it is too low. The level starts at 0 and is replaced only by a row that was
 * read, so a missing table and a missing row both end in the refusal. With the minimum at 19249,
 * level 19248 is refused and 19249 passes.
 */
#include "shell/principal/VerificaVersaoBase.h"

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageDialogs.h"

namespace volda::shell {

QString MensagemVersaoBase(int scriptAtual)
{
    // The carriage returns split the text into three lines: required level, current level, closing
    // notice.
    return QStringLiteral("Para utilizar essa versão do Gerador TCE! É necessário ATUALIZAR O TABDEF "
                          "no mínimo para o script ")
           + QString::number(kScriptMinimo) + QStringLiteral(" !") + u'\r'
           + QStringLiteral("O script atual do seu banco de dados é ") + QString::number(scriptAtual)
           + u'.' + u'\r' + QStringLiteral("O módulo será finalizado!");
}

bool VerificaVersaoBase(db::Connection& conexao, ui::MessageDialogs& dialogs, bool mostraMensagem)
{
    int script = 0;
    try {
        db::Transaction tr(conexao, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("SELECT NROSCRIPT FROM VERSAO"));
        st.open();
        if (st.next())
            script = int(st.int64(0));
    } catch (const db::DbError& e) {
        // No VERSAO table: a database older than any script level.
        constexpr long kTabelaDesconhecida = 335544580;   // isc_dsql_relation_err
        // Only the unknown-table error means level 0; a lost connection, for example, must not
        // pass for an old schema.
        if (!e.hasCode(kTabelaDesconhecida))
            throw;
    }
    if (script >= kScriptMinimo)
        return true;
    if (mostraMensagem)
        dialogs.messageBox(QStringLiteral("Atenção"), MensagemVersaoBase(script),
                           ui::BoxIcon::Information, ui::Button::Ok);
    return false;
}

} // namespace volda::shell
