#pragma once

#include <stdexcept>
#include <vector>

#include <QString>

namespace volda::db {

// Any failure of the database layer. Carries everything the error
// translators match on: every ISC error code of Firebird's status vector in
// order, the SQL code, the SQLSTATE and the interpreted message text (all
// lines joined by "\n"). Failures found by this layer itself (wrong
// parameter name, record changed by another user, unsupported charset...)
// have no ISC code and sqlCode() 0.
class DbError : public std::runtime_error {
public:
    DbError(QString message, std::vector<long> codes = {}, int sqlCode = 0, QString sqlState = {},
            QString sql = {});

    const QString& message() const { return m_message; }
    const std::vector<long>& codes() const { return m_codes; }
    // The first ISC code (the one client libraries report as the error
    // code), 0 when there is none.
    long errorCode() const { return m_codes.empty() ? 0 : m_codes.front(); }
    bool hasCode(long code) const;
    // The operating system's error numbers the status vector carried (errno
    // of a failed connect, for instance), in order.
    const std::vector<long>& systemErrors() const { return m_systemErrors; }
    DbError& withSystemErrors(std::vector<long> errors);
    // Another attachment holds the rows: a lock conflict, a lock wait that
    // timed out, an update conflict or a deadlock.
    bool isLockConflict() const;
    // The transaction a lock conflict names ("concurrent transaction number
    // is N"); 0 when it names none.
    qint64 concurrentTransaction() const;
    // The statement was cancelled (StatementCanceller).
    bool isCancelled() const;
    // The connection is gone or the server stopped answering.
    bool isConnectionLost() const;
    int sqlCode() const { return m_sqlCode; }
    const QString& sqlState() const { return m_sqlState; }
    // The statement that failed, when there was one.
    const QString& sql() const { return m_sql; }
    // Where it happened, added on the way up ("schema/001_x.sql:12").
    const QString& context() const { return m_context; }

    DbError& withSql(const QString& sql);
    DbError& withContext(const QString& context);

private:
    void refreshWhat();

    QString m_message;
    std::vector<long> m_codes;
    std::vector<long> m_systemErrors;
    int m_sqlCode = 0;
    QString m_sqlState;
    QString m_sql;
    QString m_context;
    std::string m_what;
};

} // namespace volda::db
