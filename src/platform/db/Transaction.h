#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

namespace Firebird {
class ITransaction;
} // namespace Firebird

namespace volda::db {

class Connection;
class Statement;

// RAII transaction: read committed, record version, waits on locks for at
// most the connection's lockTimeoutSeconds, then fails with a lock conflict
// (isLockConflict() of the DbError).
// Starting throws DbError. The destructor rolls back when still active, so
// leaving a scope by an exception undoes its work. Not copyable.
class Transaction {
public:
    // Snapshot: read-write, every statement sees the database as it was when
    // the transaction started (a run whose files must describe one state);
    // updating a row another transaction changed since then fails.
    // ReadOnlySnapshot: the same view, for a run that only reads.
    enum class Mode { ReadWrite, ReadOnly, Snapshot, ReadOnlySnapshot };

    explicit Transaction(Connection& conn, Mode mode = Mode::ReadWrite);
    // ReadWrite that reserves `table` for its own writes (protected write):
    // until it ends no other transaction writes the table, and it starts
    // only once none that wrote it is active, waiting as for a row.
    Transaction(Connection& conn, const QString& reservedTable);
    // Read only, and keeps every other transaction from writing `table`
    // until it ends (protected read): the data of the table cannot change
    // meanwhile. Throws DbError at once, without waiting, while a
    // transaction that wrote the table is active.
    static std::unique_ptr<Transaction> holdingAgainstWriters(Connection& conn, const QString& table);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Both throw DbError when Firebird refuses and when not active; open
    // result sets of this transaction's statements are closed first.
    void commit();
    void rollback();
    // Closes the open result sets of this transaction's statements and
    // leaves it active: one reader's cursors never stay open into the next
    // reader of a long transaction.
    void closeCursors();
    // Starts a new transaction on the same connection after a commit or
    // rollback (throws DbError when still active).
    void start();
    bool isActive() const { return m_tra != nullptr; }
    // Different for every transaction started in the process (also after
    // start() on the same object); tells one unit of work from the next.
    std::uint64_t serial() const { return m_serial; }
    Mode mode() const { return m_mode; }

    Connection& connection() const { return m_conn; }
    Firebird::ITransaction* handle() const { return m_tra; }

private:
    Transaction(Connection& conn, Mode mode, const QString& heldTable);
    friend class Statement;
    void attachStatement(Statement* st);
    void detachStatement(Statement* st);

    Connection& m_conn;
    Mode m_mode;
    QByteArray m_reserved;
    bool m_holdRead = false;   // m_reserved held for reading, without waiting
    Firebird::ITransaction* m_tra = nullptr;
    std::uint64_t m_serial = 0;
    std::vector<Statement*> m_statements;
};

} // namespace volda::db
