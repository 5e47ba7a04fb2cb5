#include "reports/rcl_annexes/anexos/FormatoValor.h"

namespace volda::anexos {

QString FormataValor(const Decimal& valor)
{
    const Decimal v = valor.rescaled(2);
    const std::int64_t unidades = v.units() < 0 ? -v.units() : v.units();
    QString inteiro = QString::number(unidades / 100);
    for (int i = int(inteiro.size()) - 3; i > 0; i -= 3)
        inteiro.insert(i, u'.');
    return (v.units() < 0 ? QStringLiteral("-") : QString()) + inteiro + u','
           + QStringLiteral("%1").arg(unidades % 100, 2, 10, QLatin1Char('0'));
}

QString FormataValorTexto(const QString& texto)
{
    const std::optional<Decimal> v = Decimal::parse(texto);
    return v ? FormataValor(*v) : texto;
}

QString FormataPercentual(const Decimal& valor)
{
    return FormataValor(valor) + u'%';
}

} // namespace volda::anexos
