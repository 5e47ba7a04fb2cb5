#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QString>

#include "platform/db/MemTable.h"
#include "siapc/registros/DefinicaoCadastro.h"

namespace volda::shell {
class Tdm;
}

namespace volda::siapc {

class RunContext;

// What a new row is stamped with: the entity or group chosen on the
// screen and the exercise year.
struct IdentidadeCadastro {
    QString tipoEntidade;
    int codGrpEnt = 0;
    int ano = 0;
};

// The seven own-register datasets of the SIAPC data module for one entity
// or group, and their saves. Each table holds the rows whose kind column
// is the opened kind ("E"/"G") and whose entity-or-group column is the
// opened code. Saves run in the explicit transaction of `dm` on `Conexao`
// (started unless one is active) and end with a commit when every pending
// change was written, else with a rollback.
class CadastrosProprios {
public:
    explicit CadastrosProprios(shell::Tdm& dm);

    // Called after each table is opened, with its row count.
    using AoAbrir = std::function<void(CadastroProprio, int linhas)>;

    // AbreArquivosAuxiliares: checks the entity or group of the screen
    // (ValidaGerarPADPor, which shows its own message) and reopens the
    // seven tables for it. False when the check fails or a table cannot be
    // opened (the error is not shown; the tables stay as far as they got).
    bool AbreArquivosAuxiliares(RunContext& ctx, const AoAbrir& aoAbrir = {});

    // Reopens the seven tables for the kind and code (throws db::DbError).
    void abre(const QString& tipoEntidade, int codGrpEnt, const AoAbrir& aoAbrir = {});
    // Closes every table: rows and pending changes are dropped.
    void fecha();

    bool aberto(CadastroProprio c) const { return m_abertos[std::size_t(c)]; }
    db::MemTable& tabela(CadastroProprio c) { return m_tabelas[std::size_t(c)]; }
    const db::MemTable& tabela(CadastroProprio c) const { return m_tabelas[std::size_t(c)]; }

    // Include: appends a row with the year, kind and code; the other
    // columns empty. Returns its position. Throws db::DbError when the
    // table is not open.
    int inclui(CadastroProprio c, int ano, const QString& tipoEntidade, int codGrpEnt);

    // Writes the edited values into the row and saves the table's pending
    // changes. A value the column cannot hold is a failed save. After a
    // failed save the row stays changed and pending, so that confirming
    // again retries it.
    bool confirma(CadastroProprio c, int linha, const ValoresCadastro& valores);

    // Drops the table's pending changes (the row being included or altered,
    // and one a failed save left behind).
    void cancela(CadastroProprio c);

    // Deletes the row and saves. On success the table is read again; a
    // refused delete brings the row back.
    bool exclui(CadastroProprio c, int linha);

    // Saves the table's pending changes (see the class comment). Each
    // refused change is shown through the database-error translator first;
    // a refused delete is undone, a refused include or change stays pending.
    bool grava(CadastroProprio c);

private:
    void abreTabela(CadastroProprio c);

    shell::Tdm& m_dm;
    std::array<db::MemTable, kCadastroProprioCount> m_tabelas;
    std::array<bool, kCadastroProprioCount> m_abertos{};
    QString m_tipo;
    int m_codGrpEnt = 0;
};

} // namespace volda::siapc
