#pragma once

#include <QString>

namespace volda::db {

// What a connection needs. `database` is "path" (opened by the embedded
// engine when no server runs it), "server:path" or "server/port:path".
struct ConnectionParams {
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password = QStringLiteral("masterkey");
    QString role;
    // Connection character set: text is sent and decoded in it. Supported:
    // UTF8, WIN1252, ISO8859_1, NONE (decoded as WIN1252).
    QString charset = QStringLiteral("UTF8");
    int dialect = 3;

    // True when `database` names a server ("srv:/path", "srv/3050:C:\x").
    // A single drive letter before ':' is a local Windows path.
    bool isRemote() const;
};

} // namespace volda::db
