/*
 * Turns decimals and flags into text for files and reports, with rounding left to Decimal and
 * separators placed here.
 */
#include "shell/funcoes/FuncoesNumero.h"

#include <algorithm>

namespace volda::shell {

QString FormataDecimal(const Decimal& valor, int casas, QChar separador)
{
    // Keeps the scale within what Decimal supports; -1 acts as 0.
    casas = std::clamp(casas, 0, Decimal::kMaxScale);
    QString s = valor.rescaled(casas).toString();
    if (separador != u'.')
        s.replace(u'.', separador);
    return s;
}

QString FormataValorRelatorio(const Decimal& valor)
{
    // Grouped without its sign, so that a minus never counts as a digit position.
    const QString s = valor.rescaled(2).abs().toString();
    const qsizetype ponto = s.indexOf(u'.');
    const QString inteiro = s.left(ponto);
    QString agrupado;
    for (qsizetype i = 0; i < inteiro.size(); ++i) {
        // A dot goes in wherever a multiple of three digits remains: 1234567 gets one before the 2
        // and the 5.
        if (i > 0 && (inteiro.size() - i) % 3 == 0)
            agrupado += u'.';
        agrupado += inteiro[i];
    }
    // The sign is that of the rounded amount, so -0.001 prints as "0,00".
    return (valor.rescaled(2).sign() < 0 ? QStringLiteral("-") : QString()) + agrupado + u',' + s.mid(ponto + 1);
}

QString FormataValorRelatorio(const QString& texto)
{
    const auto v = Decimal::parse(texto.trimmed());
    return v ? FormataValorRelatorio(*v) : texto;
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
