#pragma once

#include <QString>

namespace volda::db {
class Connection;
}

namespace volda::siapc_previous {

// Last exercise's database as the movement file reads it. The program's
// implementation goes through the shared database module (BaseAnoAnteriorTdm);
// tests hand in a fixture database.
class BaseAnoAnterior {
public:
    virtual ~BaseAnoAnterior() = default;

    // The open connection to the database of exercise `ano`, or null when
    // that database does not exist or does not open.
    virtual db::Connection* abre(const QString& ano) = 0;
    // Where the database of `ano` was looked for, for the user's message.
    virtual QString local(const QString& ano) const = 0;
};

} // namespace volda::siapc_previous
