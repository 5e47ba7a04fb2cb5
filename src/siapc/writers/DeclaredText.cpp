#include "siapc/writers/DeclaredText.h"

#include <cstdint>

#include "platform/db/FbCharset.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace volda::siapc {

DeclaredTexts::DeclaredTexts(db::Transaction& tr, const QStringList& tables)
{
    if (tables.isEmpty())
        return;
    QStringList names;
    for (qsizetype i = 0; i < tables.size(); ++i)
        names << QStringLiteral(":TABELA%1").arg(i);
    db::Statement st(tr, QStringLiteral(
        "SELECT TRIM(R.RDB$RELATION_NAME), TRIM(R.RDB$FIELD_NAME),"
        " COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH),"
        " COALESCE(F.RDB$CHARACTER_SET_ID, (SELECT C.RDB$CHARACTER_SET_ID FROM RDB$DATABASE D"
        " JOIN RDB$CHARACTER_SETS C ON C.RDB$CHARACTER_SET_NAME = D.RDB$CHARACTER_SET_NAME), 0)"
        " FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE"
        " WHERE R.RDB$RELATION_NAME IN (%1) AND F.RDB$FIELD_TYPE IN (14, 37)")
                             .arg(names.join(QStringLiteral(", "))));
    for (qsizetype i = 0; i < tables.size(); ++i)
        st.bind(QStringLiteral("TABELA%1").arg(i), tables[i]);
    st.open();
    while (st.next()) {
        const std::int64_t charset = st.int64(3);
        m_tables[st.text(0)].emplace(st.text(1), DeclaredText{int(st.int64(2)), charset == db::charset::kNone
                                                                                 || charset == db::charset::kWin1252});
    }
}

const std::map<QString, DeclaredText>& DeclaredTexts::columns(const QString& table) const
{
    static const std::map<QString, DeclaredText> kNone;
    const auto it = m_tables.find(table);
    return it == m_tables.end() ? kNone : it->second;
}

std::optional<int> DeclaredTexts::cp1252Width(const QString& table, const QString& column) const
{
    const std::map<QString, DeclaredText>& of = columns(table);
    const auto it = of.find(column);
    if (it == of.end() || !it->second.cp1252)
        return std::nullopt;
    return it->second.width;
}

std::map<QString, DeclaredText> declaredTextColumns(db::Transaction& tr, const QString& table)
{
    return DeclaredTexts(tr, {table}).columns(table);
}

QString storedBytesCast(const QString& expression, int width)
{
    return QStringLiteral("CAST(%1 AS VARCHAR(%2) CHARACTER SET NONE)").arg(expression).arg(width);
}

} // namespace volda::siapc
