#include "shell/funcoes/FuncoesTexto.h"

namespace volda::shell {

namespace {

QChar semAcento(QChar c)
{
    // Looked up in this order; the first group holding the character wins.
    static const struct { const char16_t* de; char16_t para; } tabela[] = {
        {u"áâãàäå", u'a'}, {u"ÁÂÃÀÄÅ", u'A'}, {u"éêèë", u'e'}, {u"ÉÊÈË", u'E'},
        {u"íîìï", u'i'},   {u"ÍÎÌÏ", u'I'},   {u"óôõòö", u'o'}, {u"ÓÔÕÒÖ", u'O'},
        {u"úûùü", u'u'},   {u"ÚÛÙÜ", u'U'},   {u"ç", u'c'},     {u"Ç", u'C'},
        {u"ñ", u'n'},      {u"Ñ", u'N'},      {u"ýÿ", u'y'},    {u"Ý", u'Y'},
    };
    if (c.unicode() < 0xC0)
        return c;
    for (const auto& t : tabela)
        for (const char16_t* p = t.de; *p; ++p)
            if (*p == c.unicode())
                return QChar(t.para);
    return c;
}

QChar upperAsciiChar(QChar c)
{
    return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - (u'a' - u'A')) : c;
}

} // namespace

QString trimText(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b].unicode() <= 32)
        ++b;
    while (e > b && s[e - 1].unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

QString upperAscii(const QString& s)
{
    QString out(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        out[i] = upperAsciiChar(s[i]);
    return out;
}

QString SomenteNumeros(const QString& texto)
{
    QString out;
    out.reserve(texto.size());
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

QString RemovePontos(const QString& texto)
{
    QString out = texto;
    out.remove(u'.');
    return out;
}

QString RemoveEspacos(const QString& texto)
{
    QString out = texto;
    out.remove(u' ');
    return out;
}

bool StrVazia(const QString& texto)
{
    for (QChar c : texto)
        if (c != u' ')
            return false;
    return true;
}

QString RemoveAcentos(const QString& texto)
{
    QString out(texto.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < texto.size(); ++i)
        out[i] = semAcento(texto[i]);
    return out;
}

QString detail::limpaTextoTCE(const QString& texto, bool removeBrancos)
{
    // Steps 1 and 2: quotes, backslash, slash and CR become blanks; the
    // removable punctuation goes.
    QString s;
    s.reserve(texto.size());
    for (QChar c : texto) {
        switch (c.unicode()) {
        case u'\'': case u'"': case u'\\': case u'/': case 13:
            s += u' ';
            break;
        case u'-': case u'`': case 0x00B4: case 0x2013: case u'_': case u'.':
            break;
        default:
            s += c;
        }
    }
    // Step 3: one left-to-right pass turning each pair of blanks into one,
    // so three blanks leave two. The court's files depend on this.
    QString t;
    t.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u' ' && i + 1 < s.size() && s[i + 1] == u' ') {
            t += u' ';
            ++i;
        } else if (s[i] != u' ' || !removeBrancos) {
            t += s[i];
        }
    }
    for (qsizetype i = 0; i < t.size(); ++i)
        t[i] = upperAsciiChar(semAcento(t[i]));
    if (removeBrancos)
        t.remove(u' ');
    return trimText(t);
}

QString TiraCaracter(const QString& texto)
{
    return detail::limpaTextoTCE(texto, true);
}

QString TrocaQuebraLinha(const QString& texto, const QString& separador)
{
    QString out;
    out.reserve(texto.size());
    for (QChar c : texto) {
        if (c == u'\t' || c == u'\n' || c == u'\r') {
            out = trimText(out);
            out += separador;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace volda::shell
