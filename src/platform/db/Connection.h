#pragma once

#include <memory>

#include <QString>

#include "platform/db/ConnectionParams.h"

namespace Firebird {
class IAttachment;
class IMaster;
class IUtil;
} // namespace Firebird

namespace volda::db {

// One attachment to a Firebird database (dialect 3). Not copyable; owned by
// whoever opened it (data modules receive it in their constructor).
// Statements and transactions must not outlive their connection.
class Connection {
public:
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Attaches; throws DbError (with Firebird's codes) when it cannot.
    static std::unique_ptr<Connection> open(const ConnectionParams& params);
    // Creates a new database file and returns the open connection to it.
    // Without forced writes the engine leaves page writes to the system's
    // cache: much faster, but a crash of the machine may corrupt the file
    // (scratch databases only). Throws DbError, e.g. when the file already
    // exists.
    static std::unique_ptr<Connection> createDatabase(const ConnectionParams& params,
                                                      int pageSize = 8192,
                                                      const QString& defaultCharset = QStringLiteral("WIN1252"),
                                                      bool forcedWrites = true);

    const ConnectionParams& params() const { return m_params; }
    bool isOpen() const { return m_attachment != nullptr; }
    // Detaches; throws DbError when Firebird refuses (open transactions are
    // rolled back by the engine). Closing a closed connection does nothing.
    void close();
    // Closes (when open) and attaches again with the same parameters.
    void reconnect();
    // Cheap round trip; false when the connection is closed or lost.
    bool isAlive();
    // Same, but throws the DbError that says why the connection is not alive.
    void ping();

    // Stops the statement running on this attachment, from another thread:
    // it fails with isc_cancelled. False when nothing could be cancelled
    // (none running, or the connection is closed).
    bool cancelRunning() noexcept;

    // Runs one statement without parameters or result in a transaction of
    // its own, committed on success, rolled back on failure (DbError).
    void executeImmediate(const QString& sql);

    // Encoding of SQL text and text values in the connection charset.
    QByteArray encode(QStringView text) const;
    QString decode(QByteArrayView bytes) const;
    // Firebird's id of the connection charset (UTF8 = 4, WIN1252 = 53...).
    unsigned charsetId() const { return m_charsetId; }

    // Low-level access for Transaction/Statement.
    Firebird::IAttachment* attachment() const { return m_attachment; }
    static Firebird::IMaster* master();
    static Firebird::IUtil* util();

private:
    explicit Connection(ConnectionParams params);
    void attach(bool create, int pageSize, const QString& defaultCharset, bool forcedWrites = true);

    ConnectionParams m_params;
    Firebird::IAttachment* m_attachment = nullptr;
    unsigned m_charsetId = 0;
};

} // namespace volda::db
