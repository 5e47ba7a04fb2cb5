/*
 * Date helpers that answer odd input with fixed values, except year 0, which throws; they keep no
 * state beyond constant tables.
 */
#include "shell/funcoes/FuncoesData.h"

#include <stdexcept>

#include "shell/funcoes/FuncoesTexto.h"

namespace volda::shell {

int UltimoDiaMes(unsigned short mes, unsigned short ano)
{
    // Tested before the month, so year 0 throws even when the month is out of range.
    if (ano == 0)
        throw std::invalid_argument("Invalid argument to date encode");
    // The day before the first of the next month; month 0 and months past
    // December land on a December.
    if (mes < 1 || mes > 12)
        return 31;
    // Leap years come from QDate: month 2 gives 29 in 2024 and 28 in 2023.
    return QDate(ano, mes, 1).daysInMonth();
}

QString DataDDMMAAAA(const QDate& data)
{
    if (!data.isValid())
        return QStringLiteral("00000000");
    return data.toString(u"ddMMyyyy");
}

bool DataVazia(const QString& texto)
{
    // Compared after trimming, so an unfilled "  /  /    " has to be listed as "/  /".
    static const char16_t* const nulas[] = {
        u"30.12.1899", u"12.30.1899", u"30/12/1899", u"12/30/1899", u"30121899", u"12301899",
        u"/  /",       u"00/00/0000", u"00.00.0000", u"00000000",
    };
    const QString t = trimText(texto);
    if (t.isEmpty())
        return true;
    for (const char16_t* n : nulas)
        if (t == QStringView(n))
            return true;
    return false;
}

QString Meses(int mes)
{
    static const char16_t* const nomes[] = {u"JAN/", u"FEV/", u"MAR/", u"ABR/", u"MAI/", u"JUN/",
                                            u"JUL/", u"AGO/", u"SET/", u"OUT/", u"NOV/", u"DEZ/"};
    if (mes < 1 || mes > 12)
        return {};
    // The table starts at 0, so month 1 reads entry 0.
    return QString::fromUtf16(nomes[mes - 1]);
}

} // namespace volda::shell
