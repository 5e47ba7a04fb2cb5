#include "siapc/writers/ExpenditureFiles.h"

#include "shell/funcoes/CamposTCE.h"
#include "shell/funcoes/FuncoesTexto.h"
#include "siapc/run/RunParams.h"
#include "siapc/writers/DeclaredText.h"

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

QString storedText(const DeclaredTexts& declared, const QString& alias, const QString& table,
                   const QString& column)
{
    const QString plain = alias + u'.' + column;
    const std::optional<int> length = declared.cp1252Width(table, column);
    return length ? storedBytesCast(plain, *length) : plain;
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
