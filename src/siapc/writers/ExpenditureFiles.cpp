#include "siapc/writers/ExpenditureFiles.h"

#include <cstdint>

#include "platform/db/FbCharset.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/CamposTCE.h"
#include "shell/funcoes/FuncoesTexto.h"
#include "siapc/run/RunParams.h"

namespace volda::siapc::expenditure {

QString commitmentNumber(const RunSettings& settings, const QString& year,
                         const QString& entity, const QString& number)
{
    if (settings.municipiosNumeroEntidade.contains(settings.municipio))
        return (QStringLiteral("000") + year + entity + shell::NUMERICOTCE(number, 5)).right(13);
    return QStringLiteral("000") + year + shell::NUMERICOTCE(number, 6);
}

QString description(const QString& text)
{
    const QString clean =
        shell::TIRACARACTERTCE(shell::TrocaQuebraLinha(text, QStringLiteral(" "))).left(400);
    return clean.isEmpty() ? QStringLiteral("NADA INFORMADO") : clean;
}

std::optional<int> storedCp1252Length(db::Transaction& tr, const QString& table, const QString& column)
{
    db::Statement st(tr, QStringLiteral(
        "SELECT COALESCE(F.RDB$CHARACTER_SET_ID,"
        "   (SELECT C.RDB$CHARACTER_SET_ID FROM RDB$DATABASE D"
        "    JOIN RDB$CHARACTER_SETS C ON C.RDB$CHARACTER_SET_NAME = D.RDB$CHARACTER_SET_NAME), 0),"
        " F.RDB$FIELD_TYPE, F.RDB$FIELD_LENGTH"
        " FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE"
        " WHERE R.RDB$RELATION_NAME = :TABELA AND R.RDB$FIELD_NAME = :CAMPO"));
    st.bind("TABELA", table);
    st.bind("CAMPO", column);
    st.open();
    if (!st.next())
        return std::nullopt;
    const std::int64_t charsetId = st.int64(0);
    constexpr std::int64_t kChar = 14;
    constexpr std::int64_t kVarchar = 37;
    const std::int64_t type = st.int64(1);
    if ((charsetId != db::charset::kWin1252 && charsetId != db::charset::kNone) || (type != kChar && type != kVarchar))
        return std::nullopt;
    return int(st.int64(2));
}

QString storedText(db::Transaction& tr, const QString& alias, const QString& table, const QString& column)
{
    const QString plain = alias + u'.' + column;
    const std::optional<int> length = storedCp1252Length(tr, table, column);
    if (!length)
        return plain;
    return QStringLiteral("CAST(%1 AS VARCHAR(%2) CHARACTER SET NONE)").arg(plain).arg(*length);
}

QString allocationCondition(const QString& alias, bool with3212)
{
    const QString a = alias + u'.';
    QString extra = a + QStringLiteral("BALCO LIKE '3211%'");
    if (with3212)
        extra = u'(' + extra + QStringLiteral(" OR ") + a + QStringLiteral("BALCO LIKE '3212%')");
    return QStringLiteral(" AND (%1EXTRA = 'N' OR (%1EXTRA = 'S' AND %2))").arg(a, extra);
}

} // namespace volda::siapc::expenditure
