#include "platform/db/DbError.h"

#include <algorithm>

#include <QRegularExpression>

namespace volda::db {

DbError::DbError(QString message, std::vector<long> codes, int sqlCode, QString sqlState, QString sql)
    : std::runtime_error(message.toStdString()),
      m_message(std::move(message)),
      m_codes(std::move(codes)),
      m_sqlCode(sqlCode),
      m_sqlState(std::move(sqlState)),
      m_sql(std::move(sql))
{
    refreshWhat();
}

bool DbError::hasCode(long code) const
{
    return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}

bool DbError::isLockConflict() const
{
    constexpr long kDeadlock = 335544336;         // isc_deadlock
    constexpr long kLockConflict = 335544345;     // isc_lock_conflict
    constexpr long kUpdateConflict = 335544451;   // isc_update_conflict
    constexpr long kLockTimeout = 335544510;      // isc_lock_timeout
    return hasCode(kDeadlock) || hasCode(kLockConflict) || hasCode(kUpdateConflict)
           || hasCode(kLockTimeout);
}

qint64 DbError::concurrentTransaction() const
{
    static const QRegularExpression number(QStringLiteral("concurrent transaction number is (\\d+)"));
    const QRegularExpressionMatch m = number.match(m_message);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

bool DbError::isCancelled() const
{
    constexpr long kCancelled = 335544794;   // isc_cancelled
    return hasCode(kCancelled);
}

bool DbError::isConnectionLost() const
{
    constexpr long kCodes[] = {
        335544721,  // isc_network_error
        335544726,  // isc_net_read_err
        335544727,  // isc_net_write_err
        335544741,  // isc_lost_db_connection
        335544648,  // isc_conn_lost
        335544528,  // isc_shutdown
        335544856,  // isc_att_shutdown
    };
    for (long c : kCodes)
        if (hasCode(c))
            return true;
    return false;
}

DbError& DbError::withSql(const QString& sql)
{
    m_sql = sql;
    refreshWhat();
    return *this;
}

DbError& DbError::withSystemErrors(std::vector<long> errors)
{
    m_systemErrors = std::move(errors);
    return *this;
}

DbError& DbError::withContext(const QString& context)
{
    m_context = context;
    refreshWhat();
    return *this;
}

void DbError::refreshWhat()
{
    QString text = m_message;
    if (!m_context.isEmpty())
        text = m_context + QStringLiteral(": ") + text;
    if (!m_sql.isEmpty())
        text += QStringLiteral("\nSQL: ") + m_sql;
    m_what = text.toStdString();
    // std::runtime_error keeps its own copy; assigning refreshes what().
    static_cast<std::runtime_error&>(*this) = std::runtime_error(m_what);
}

} // namespace volda::db
