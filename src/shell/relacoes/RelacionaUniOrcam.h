#pragma once

#include <QStringList>

#include "platform/db/MemTable.h"
#include "shell/relacoes/GravaRelacao.h"

namespace volda::db {
class Connection;
}
namespace volda::ui {
class MessageDialogs;
}

namespace volda::shell {

// The budget units of TABUNIDADE with the court's identifier CODTCE of the
// kind of body ("01" to "12"); only CODTCE is edited. A changed row is
// found by every value it had when read.
class RelacionaUniOrcam {
public:
    RelacionaUniOrcam(db::Connection& conexao, ui::MessageDialogs& dialogos, TrataErroLinha trataErro);

    // Reads the units of a power below 90 in CODLO order; with `soVazios`
    // only those whose CODTCE is empty or null. Pending edits are dropped.
    // Throws db::DbError.
    void AbreTabela_RelacionaUniOrcam(bool soVazios);
    // An identifier typed into the row at `pos`: one of "01" to "12" is put
    // into the row, a blank clears it; anything else is refused with its
    // message and leaves the row as it was. True when taken.
    bool AlteraCODTCE(int pos, const QString& valor);
    // Saves in one transaction, every row tried; see GravaRelacao.
    bool Grava();

    db::MemTable& cdsAux() { return m_cdsAux; }

    // The twelve identifiers with their meaning, as the memo shows them.
    static const QStringList& Identificadores();
    // "01" to "12", the drop-down of CODTCE.
    static QStringList CodigosIdentificador();
    // Whether a stored CODTCE is one of them as the court files write it:
    // trimmed, one digit zero-filled ("1" is "01").
    static bool EhIdentificador(const QString& codigo);

private:
    db::Connection& m_conexao;
    ui::MessageDialogs& m_dialogos;
    TrataErroLinha m_trataErro;
    db::MemTable m_cdsAux;
};

} // namespace volda::shell
