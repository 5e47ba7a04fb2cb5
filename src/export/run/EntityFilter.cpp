#include "export/run/EntityFilter.h"

#include <QStringList>

#include "platform/db/Statement.h"

namespace volda::exportrun {

namespace {

QString paramName(std::size_t i)
{
    return QStringLiteral("VOLDA_EMP%1").arg(i);
}

} // namespace

QString EntityFilter::condition(const QString& alias, const QString& column) const
{
    if (m_codes.empty())
        return QStringLiteral("(1 = 0)");
    const QString col = alias.isEmpty() ? column : alias + u'.' + column;
    QStringList parts;
    for (std::size_t i = 0; i < m_codes.size(); ++i)
        parts << col + QStringLiteral(" = :") + paramName(i);
    return u'(' + parts.join(QStringLiteral(" OR ")) + u')';
}

QString EntityFilter::andSql(const QString& alias, const QString& column) const
{
    return QStringLiteral(" AND ") + condition(alias, column);
}

void EntityFilter::bind(db::Statement& st) const
{
    const QStringList names = st.parameterNames();
    for (std::size_t i = 0; i < m_codes.size(); ++i) {
        const QString name = paramName(i);
        if (names.contains(name, Qt::CaseInsensitive))
            st.bind(name, m_codes[i]);
    }
}

} // namespace volda::exportrun
