#include "platform/db/DbError.h"

#include <algorithm>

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

DbError& DbError::withSql(const QString& sql)
{
    m_sql = sql;
    refreshWhat();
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
