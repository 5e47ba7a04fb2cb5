#pragma once

#include <optional>

#include <QString>

namespace volda::db {
class Connection;
}

namespace volda::exportrun {

// An entity of TABEMPRESA as the generation screen looks it up.
struct EntidadeTela {
    QString nome;
    QString tipo;  // TIPO as text; blank when the entity has no type
};

// The entity or group with the code typed on the screen; nothing when the
// code is not a number or has no row. Errors reach the caller.
std::optional<EntidadeTela> LocalizaEntidadeTela(db::Connection& conexao, const QString& codigo);
std::optional<QString> LocalizaGrupoTela(db::Connection& conexao, const QString& codigo);

} // namespace volda::exportrun
