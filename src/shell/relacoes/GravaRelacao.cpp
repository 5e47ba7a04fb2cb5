/*
 * Sends the pending edits of a grid to the database as all or nothing and tells the user the
 * outcome. GravaRelacao picks the table and the mode that compares every value, and
 * GravaEmTransacao applies the rows and settles the transaction. Row errors reach the callback
 * while the rows are being applied, so they come before the closing box.
 */
#include "shell/relacoes/GravaRelacao.h"

#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesDialogo.h"

namespace volda::shell {

int GravaEmTransacao(db::Connection& conexao, db::MemTable& tabela,
                     const db::MemTable::ApplyOptions& opcoes, const TrataErroLinha& trataErro)
{
    db::Transaction tr(conexao);
    db::MemTable::ApplyOptions o = opcoes;
    // Set on a copy and over the caller's own limit, so that one save reports every refused row.
    o.maxErrors = -1;
    const int erros = tabela.applyUpdates(tr, o, [&](const db::MemTable::ApplyError& e) {
        if (trataErro)
            trataErro(e.error.message());
        return db::MemTable::ReconcileAction::Skip;
    });
    if (erros == 0) {
        tr.commit();
        // Accepted only after the commit: if that throws, the rows are still pending.
        tabela.mergeApplied();
    } else {
        tr.rollback();
    }
    return erros;
}

bool GravaRelacao(db::Connection& conexao, db::MemTable& tabela, const QString& nomeTabela,
                  ui::MessageDialogs& dialogos, const TrataErroLinha& trataErro)
{
    db::MemTable::ApplyOptions o;
    o.tableName = nomeTabela;
    o.mode = db::MemTable::UpdateMode::WhereAll;
    if (GravaEmTransacao(conexao, tabela, o, trataErro) > 0) {
        Mensagem(dialogos, QStringLiteral("Erro ao Gravar o Registro!"), ui::DialogType::Error);
        return false;
    }
    Mensagem(dialogos, QStringLiteral("Salvo com sucesso!"), ui::DialogType::Information);
    return true;
}

QString MaiusculasAZ(const QString& texto)
{
    QString r = texto;
    for (QChar& c : r) {
        // Accented letters fall outside the range: "ação" becomes "AçãO".
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return r;
}

} // namespace volda::shell
