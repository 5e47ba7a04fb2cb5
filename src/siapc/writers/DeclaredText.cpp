#include "siapc/writers/DeclaredText.h"

#include <cstdint>

#include "platform/db/FbCharset.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace volda::siapc {

std::map<QString, DeclaredText> declaredTextColumns(db::Transaction& tr, const QString& table)
{
    db::Statement st(tr, QStringLiteral(
        "SELECT TRIM(R.RDB$FIELD_NAME), COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH),"
        " COALESCE(F.RDB$CHARACTER_SET_ID, (SELECT C.RDB$CHARACTER_SET_ID FROM RDB$DATABASE D"
        " JOIN RDB$CHARACTER_SETS C ON C.RDB$CHARACTER_SET_NAME = D.RDB$CHARACTER_SET_NAME), 0)"
        " FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE"
        " WHERE R.RDB$RELATION_NAME = :TABELA AND F.RDB$FIELD_TYPE IN (14, 37)"));
    st.bind("TABELA", table);
    st.open();
    std::map<QString, DeclaredText> columns;
    while (st.next()) {
        const std::int64_t charset = st.int64(2);
        columns.emplace(st.text(0), DeclaredText{int(st.int64(1)), charset == db::charset::kNone
                                                                        || charset == db::charset::kWin1252});
    }
    return columns;
}

QString storedBytesCast(const QString& expression, int width)
{
    return QStringLiteral("CAST(%1 AS VARCHAR(%2) CHARACTER SET NONE)").arg(expression).arg(width);
}

} // namespace volda::siapc
