#pragma once

#include <QSet>
#include <QStringList>

#include "platform/db/MemTable.h"
#include "shell/relacoes/GravaRelacao.h"

namespace volda::db {
class Connection;
class Transaction;
}
namespace volda::ui {
class MessageDialogs;
}

namespace volda::shell {

// The budget units of the suite (organ followed by unit) as the memo beside
// the entity and revenue grids lists them: "CODIGO - NOME", units of a
// power below 90, in code order. Throws db::DbError.
QStringList CarregaUnidadesOrcamentarias(db::Connection& conexao);
// The codes of that list alone; read in `tr` (a run's snapshot) or in a
// transaction of their own.
QSet<QString> CodigosUnidadesOrcamentarias(db::Transaction& tr);
QSet<QString> CodigosUnidadesOrcamentarias(db::Connection& conexao);
// Why `codigo` cannot be the budget unit of a row, or empty when it can:
// an organ-level code (characters 3 and 4 "00") or one not in `unidades`.
// A blank code can: it clears the row.
QString RecusaUnidadeOrcamentaria(const QString& codigo, const QSet<QString>& unidades);

// The entities of TABEMPRESA with their budget-unit code TIPO_TCE4; only
// TIPO_TCE4 is edited. A changed row is found by every value it had when
// read.
class RelacionaEntUniOrcam {
public:
    RelacionaEntUniOrcam(db::Connection& conexao, ui::MessageDialogs& dialogos, TrataErroLinha trataErro);

    // Reads the entities in code order; with `soVazios` only those whose
    // TIPO_TCE4 is empty or null. Pending edits are dropped. Throws
    // db::DbError.
    void AbreTabela_RelacionaEntUniOrcam(bool soVazios);
    QStringList CarregaMemo_RelacionaEntUniOrcam() { return CarregaUnidadesOrcamentarias(m_conexao); }
    // A code typed into the row at `pos`: one of the list's budget units
    // is put into the row, a blank clears it; anything else is refused with
    // its message and leaves the row as it was. True when taken.
    bool AlteraTIPO_TCE4(int pos, const QString& valor);
    // Saves in one transaction, every row tried; see GravaRelacao.
    bool Grava();

    db::MemTable& cdsAux() { return m_cdsAux; }

private:
    db::Connection& m_conexao;
    ui::MessageDialogs& m_dialogos;
    TrataErroLinha m_trataErro;
    db::MemTable m_cdsAux;
    // The budget units of the list, read with the rows.
    QSet<QString> m_unidades;
};

} // namespace volda::shell
