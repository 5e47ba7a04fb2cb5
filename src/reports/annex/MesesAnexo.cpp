#include "reports/annex/MesesAnexo.h"

namespace volda::reports::anexo {

namespace {

const char* const kMeses[12] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                                "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
const char* const kAbrev[12] = {"JAN/", "FEV/", "MAR/", "ABR/", "MAI/", "JUN/",
                                "JUL/", "AGO/", "SET/", "OUT/", "NOV/", "DEZ/"};

} // namespace

QStringList itensMeses()
{
    QStringList itens;
    for (int m = 1; m <= 12; ++m)
        itens << QStringLiteral("%1 - %2").arg(m, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(kMeses[m - 1]));
    return itens;
}

QString periodoDemonstrativo(int mes)
{
    return QStringLiteral("Mês de Referência ") + itensMeses().value(mes - 1);
}

QString legendaMes(int codigo)
{
    const QString t = QStringLiteral("%1").arg(codigo, 6, 10, QLatin1Char('0'));
    const int mes = t.left(2).toInt();
    if (mes < 1 || mes > 12)
        return QString();
    return QString::fromLatin1(kAbrev[mes - 1]) + t.mid(2, 4);
}

} // namespace volda::reports::anexo
