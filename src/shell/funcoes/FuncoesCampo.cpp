#include "shell/funcoes/FuncoesCampo.h"

namespace volda::shell {

namespace {

bool ehDigito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Keeps the characters accepted by `mantem`, zero-fills on the left, cuts to
// the rightmost `largura`.
template <class Pred>
QString zeroFill(const QString& texto, int largura, Pred mantem)
{
    if (largura <= 0)
        return {};
    QString out(largura, u'0');
    qsizetype pos = largura;
    for (qsizetype i = texto.size() - 1; i >= 0 && pos > 0; --i)
        if (mantem(texto[i]))
            out[--pos] = texto[i];
    return out;
}

} // namespace

QString PreencheEspacosDir(int largura, const QString& texto)
{
    if (largura <= 0)
        return {};
    QString out = texto.left(largura);
    return out.leftJustified(largura, u' ');
}

QString PreencheZerosEsq(const QString& texto, int largura)
{
    if (largura <= 0)
        return {};
    return texto.left(largura).rightJustified(largura, u'0');
}

QString PreencheZerosDir(const QString& texto, int largura)
{
    if (largura <= 0)
        return {};
    return texto.left(largura).leftJustified(largura, u'0');
}

QString Replica(int quantidade, QChar caractere)
{
    return quantidade <= 0 ? QString() : QString(quantidade, caractere);
}

QString Direita(const QString& texto, int quantidade)
{
    if (quantidade <= 0)
        return {};
    return texto.size() <= quantidade ? texto : texto.right(quantidade);
}

bool EhDigito(const QString& texto)
{
    return !texto.isEmpty() && QStringView(u"0123456789").contains(texto);
}

QString StrZeroDigitos(const QString& texto, int largura)
{
    return zeroFill(texto, largura, ehDigito);
}

QString StrZeroDigitosX(const QString& texto, int largura)
{
    return zeroFill(texto, largura, [](QChar c) { return ehDigito(c) || c == u'x' || c == u'X'; });
}

QString StrZero(long long valor, int largura)
{
    const QString n = QString::number(valor);
    return Direita(Replica(largura - int(n.size()), u'0') + n, largura);
}

// A number field keeps the digits of the text, zero-filled to the width:
// dots, blanks and the characters the court-file clean-up replaces are never
// digits, so they are dropped with everything else that is not one.
QString FormataNumero(const QString& texto, int largura)
{
    return StrZeroDigitos(texto, largura);
}

QString FormataNumeroLicitacon(const QString& texto, int largura)
{
    return StrZeroDigitos(texto, largura);
}

QString FormataNumeroSinal(const QString& texto, int largura)
{
    if (texto.contains(u'-'))
        return u'-' + StrZeroDigitos(texto, largura - 1);
    return StrZeroDigitos(texto, largura);
}

} // namespace volda::shell
