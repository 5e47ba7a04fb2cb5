#pragma once

#include <QString>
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

// What the units-of-measure filter looks at ("Filtrar por:").
enum class FiltroMaterial { Nenhum, Descricao, Sigla };

// The units of measure of CADUNIMEDIDA with the court's code SIGLA_TCE:
// the list the dialog edits (SIGLA, DESCRICAO and SIGLA_TCE can all be
// changed) and its save. A changed row is found by every value it had when
// read, so a row changed by someone else in between is refused.
class CadastroMaterial {
public:
    CadastroMaterial(db::Connection& conexao, ui::MessageDialogs& dialogos, TrataErroLinha trataErro);

    // Reads the units in SIGLA order. With a filter chosen and a non-empty
    // text only the units whose DESCRICAO (or SIGLA) contains the text are
    // listed; the text is a bound value, never part of the statement.
    // Pending edits are dropped. Throws db::DbError.
    void AbreTabela_CadastroMaterial(FiltroMaterial filtro, const QString& texto);

    // Saves every pending change in one transaction that stops at the first
    // refused row and rolls back. Refused: the row's error, then "Erro ao
    // Gravar o Registro!"; the changes stay pending so the user can correct
    // the row and save again. Saved (also with nothing pending): "Salvo com
    // sucesso!" and the list is read again with the last filter. Returns
    // true when saved.
    bool Grava_CadastroMaterial();

    // A text typed into column `campo` of the row at `pos`. SIGLA_TCE
    // takes one of SiglasTCE() or a blank (no code); SIGLA is never blank.
    // Refused: its message, and the row stays as it was. True when taken.
    bool Altera(int pos, const QString& campo, const QString& valor);

    db::MemTable& cdsAux() { return m_cdsAux; }

    // The court's unit codes offered by the SIGLA_TCE drop-down (125).
    static const QStringList& SiglasTCE();
    // The help memo: two lines of instructions, an empty line, one line per
    // court code.
    static QStringList TextoAjuda();

private:
    db::Connection& m_conexao;
    ui::MessageDialogs& m_dialogos;
    TrataErroLinha m_trataErro;
    db::MemTable m_cdsAux;
    FiltroMaterial m_filtro = FiltroMaterial::Nenhum;
    QString m_texto;
};

} // namespace volda::shell
