#pragma once

#include <QSet>
#include <QString>

#include "platform/db/MemTable.h"
#include "shell/relacoes/GravaRelacao.h"

namespace volda::db {
class Connection;
}
namespace volda::ui {
class MessageDialogs;
}

namespace volda::shell {

// What became of a budget-unit code typed into a revenue row.
enum class AlteracaoTipoTce {
    Recusada,    // an organ-level code (characters 3 and 4 "00") or one not in the list: not taken
    Replicada,   // written at once on every revenue row of the entity
    Pendente,    // kept in the row until "&OK"
};

// The revenue accounts of RECDIS with their budget-unit code TIPO_TCE and
// the name of the valid revenue of RECTAB; rows are saved by FICHA.
class RelacionaRecUniOrcam {
public:
    RelacionaRecUniOrcam(db::Connection& conexao, ui::MessageDialogs& dialogos, TrataErroLinha trataErro);

    // Reads the list again in CODRE order, with the current FiltroVazios;
    // pending edits are dropped. Throws db::DbError.
    void Recarrega();
    // "Mostrar Somente os NÃO preenchidos": only rows without a code, or
    // every row; then reloads.
    void MostraSomenteVazios(bool soVazios);
    bool SomenteVazios() const { return m_soVazios; }

    // A code typed into the row at `pos`, spaces around dropped. An
    // organ-level code or one not in the list is refused
    // (RecusaUnidadeOrcamentaria) and leaves the row as it was.
    // An empty code clears the row, without the offer to replicate. Any
    // other code is put into the row and the user is asked whether
    // to replicate it to the other revenues of the same entity; on Yes every
    // RECDIS row of that entity gets it at once (committed on its own) and
    // the list is read again, keeping the codes still pending on rows of
    // other entities. Throws db::DbError when the replicate fails (the row
    // keeps the code pending).
    AlteracaoTipoTce AlteraTIPO_TCE(int pos, const QString& valor);

    // Saves every pending row in one transaction. None refused (also with
    // nothing pending): commit and "Alteração Salva Com Sucesso!". Refused
    // rows: their error messages, rollback, "Erro ao Gravar o Registro!",
    // and the changes stay pending for another try. Returns true when saved.
    bool Grava();

    db::MemTable& CdsGrid() { return m_cdsGrid; }

private:
    db::Connection& m_conexao;
    ui::MessageDialogs& m_dialogos;
    TrataErroLinha m_trataErro;
    db::MemTable m_cdsGrid;
    bool m_soVazios = false;
    // The budget units of the list (CarregaUnidadesOrcamentarias), read with
    // the rows.
    QSet<QString> m_unidades;
};

} // namespace volda::shell
