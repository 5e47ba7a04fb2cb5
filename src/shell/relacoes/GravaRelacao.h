#pragma once

#include <functional>

#include <QString>

#include "platform/db/MemTable.h"

namespace volda::db {
class Connection;
}
namespace volda::ui {
class MessageDialogs;
}

namespace volda::shell {

// Shows the translated boxes for the database error of one refused row
// (production: Tdm::TrataErroBanco).
using TrataErroLinha = std::function<void(const QString& mensagem)>;

// Writes every pending change of `tabela` in one transaction on `conexao`,
// every row tried. Commits (and accepts the changes) when no row failed;
// otherwise rolls back and leaves every change pending, so a second save
// sends them again. Each refused row goes to `trataErro` (may be empty).
// Returns the number of refused rows; a failure to begin or commit is
// thrown (db::DbError) with nothing written.
int GravaEmTransacao(db::Connection& conexao, db::MemTable& tabela,
                     const db::MemTable::ApplyOptions& opcoes, const TrataErroLinha& trataErro);

// The save of the entity and organ relation lists: GravaEmTransacao, then
// "Salvo com sucesso!" (information) when no row failed, also with nothing
// pending, or "Erro ao Gravar o Registro!" (error) after the rows' own
// messages. Returns true when saved.
bool GravaRelacao(db::Connection& conexao, db::MemTable& tabela, const QString& nomeTabela,
                  ui::MessageDialogs& dialogos, const TrataErroLinha& trataErro);

// Letters a to z become A to Z; every other character stays.
QString MaiusculasAZ(const QString& texto);

} // namespace volda::shell
