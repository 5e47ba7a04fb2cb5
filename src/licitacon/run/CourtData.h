#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "siapc/run/EntityFilter.h"

namespace volda::db {
class Connection;
}

namespace volda::licitacon {

// The court-data side of the run: the entities of a group and the owner
// (CNPJ and name) of an entity or group. The filter itself is the SIAPC
// run's EntityFilter: codes bound as integers, rendered for any alias.
struct Owner {
    siapc::EntityFilter filter;
    QString CNPJ;           // digits only
    QString NOMEENTIDADE;
};

// ACHA_GRUPO: the member entities of a group (TABEMPREL), in code order;
// empty when the group has none.
std::vector<int> ACHA_GRUPO(db::Connection& connection, int group);

// The entity's filter, CNPJ and name; nullopt when TABEMPRESA has no such
// entity.
std::optional<Owner> ownerOfEntity(db::Connection& connection, int entity);
// The group's filter and the CNPJ and name of its entity of type 1, else of
// its first other entity; nullopt when the group has no member.
std::optional<Owner> ownerOfGroup(db::Connection& connection, int group);

// The code typed in an entity or group edit as a number; nullopt when it
// is not a positive whole number.
std::optional<int> parseCode(const QString& text);

} // namespace volda::licitacon
