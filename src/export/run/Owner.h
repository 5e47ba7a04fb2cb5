#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "export/run/EntityFilter.h"

namespace volda::db {
class Connection;
}

namespace volda::exportrun {

// Whose files a court-file run writes: the run's entities and the owner
// identity (CNPJ and name) its headers carry.
struct Owner {
    EntityFilter filter;
    QString CNPJ;           // digits only
    QString NOMEENTIDADE;
};

// The owner of a run, or why there is none (a Portuguese sentence).
struct OwnerLookup {
    std::optional<Owner> owner;
    QString refusal;
    // The entity or group exists but has no member: the message of the
    // suite ("Nenhuma Empresa foi Encontrada Nesse Grupo...").
    bool emptyGroup = false;
};

// ACHA_GRUPO: the member entities of a group (TABEMPREL), in code order;
// empty when the group has none.
std::vector<int> ACHA_GRUPO(db::Connection& connection, int group);

// The one owner rule of both runs. An entity run: the entity itself. A
// group run: its member of TIPO 1 with the lowest code, else its member
// with the lowest code, whatever its TIPO (null on older databases). The
// owner must have a CNPJ and a name: a header with zeros or a blank name
// would be refused by the court, so the run is refused before any file.
OwnerLookup findOwner(db::Connection& connection, bool byGroup, int code);

// The code typed in an entity or group edit as a number; nullopt when it
// is not a positive whole number.
std::optional<int> parseCode(const QString& text);

} // namespace volda::exportrun
