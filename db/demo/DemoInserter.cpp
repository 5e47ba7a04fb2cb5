#include "DemoInserter.h"

#include "DemoContext.h"
#include "platform/db/DbError.h"

namespace volda::demo {

namespace {

QString insertSql(const QString& table, const QStringList& columns)
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

} // namespace

DemoInserter::DemoInserter(DemoContext& ctx, const QString& table, const QStringList& columns)
    : m_ctx(ctx), m_st(ctx.transaction(), insertSql(table, columns)), m_columns(int(columns.size()))
{
}

void DemoInserter::add(std::initializer_list<db::Value> values)
{
    if (int(values.size()) != m_columns)
        throw db::DbError(QStringLiteral("Número de valores diferente do número de colunas."), {}, 0, {},
                          m_st.sql());
    int i = 0;
    for (const db::Value& v : values)
        m_st.bind(i++, v);
    m_st.execute();
    m_ctx.rowWritten();
}

} // namespace volda::demo
