/*
 * Turns the month box's text and an exercise year into dd/mm/yyyy texts, relying on each item
 * starting with its two-digit month number.
 */
#include "siapc/screen/PeriodoMes.h"

#include "shell/funcoes/FuncoesData.h"

namespace volda::siapc {

QStringList ItensMesSIAPC()
{
    return {QStringLiteral("01 - Janeiro"),  QStringLiteral("02 - Fevereiro"),
            QStringLiteral("03 - Março"),    QStringLiteral("04 - Abril"),
            QStringLiteral("05 - Maio"),     QStringLiteral("06 - Junho"),
            QStringLiteral("07 - Julho"),    QStringLiteral("08 - Agosto"),
            QStringLiteral("09 - Setembro"), QStringLiteral("10 - Outubro"),
            QStringLiteral("11 - Novembro"), QStringLiteral("12 - Dezembro")};
}

std::optional<PeriodoMes> PeriodoDoMes(const QString& textoMes, const QString& mexer)
{
    const QString mes = textoMes.left(2);
    bool ok = false;
    const int m = mes.toInt(&ok);
    // The size test refuses a lone "5", which parses as a month but would give the text
    // "01/5/2023".
    if (!ok || mes.size() != 2 || m < 1 || m > 12)
        return std::nullopt;
    const int ano = mexer.trimmed().toInt(&ok);
    if (!ok || ano < 1 || ano > 9999)
        return std::nullopt;
    const QString a = mexer.trimmed();
    // With "04 - Abril" and "2023" this gives "01/04/2023" and "30/04/2023"; the month digits are
    // reused as typed.
    return PeriodoMes{QStringLiteral("01/") + mes + u'/' + a,
                      QStringLiteral("%1").arg(shell::UltimoDiaMes(m, ano), 2, 10, QLatin1Char('0'))
                          + u'/' + mes + u'/' + a};
}

QString TituloSIAPC(const QString& mexer)
{
    return QStringLiteral("          S I A P C .::: ") + mexer + QStringLiteral(" :::. ");
}

} // namespace volda::siapc
