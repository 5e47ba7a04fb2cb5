#include "shell/funcoes/FuncoesNumero.h"

#include <algorithm>

namespace volda::shell {

QString FormataDecimal(const Decimal& valor, int casas, QChar separador)
{
    casas = std::clamp(casas, 0, Decimal::kMaxScale);
    QString s = valor.rescaled(casas).toString();
    if (separador != u'.')
        s.replace(u'.', separador);
    return s;
}

Decimal Arredonda(const Decimal& valor, int casas)
{
    return valor.rounded(std::clamp(casas, 0, Decimal::kMaxScale));
}

QString BoolToSN(bool valor)
{
    return valor ? QStringLiteral("S") : QStringLiteral("N");
}

bool SNToBool(const QString& texto)
{
    return texto == u"S";
}

} // namespace volda::shell
