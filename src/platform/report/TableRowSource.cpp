#include "platform/report/TableRowSource.h"

namespace volda::report {

bool TableRowSource::next()
{
    if (m_current + 1 >= m_rows.size()) {
        m_current = m_rows.size();
        return false;
    }
    ++m_current;
    return true;
}

QString TableRowSource::text(const QString& field) const
{
    if (m_current < 0 || m_current >= m_rows.size())
        return {};
    return m_rows.at(m_current).value(field);
}

} // namespace volda::report
