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
    // Written into buffers of the input's size (no step lengthens the text)
    // instead of appended character by character: it runs on every text of
    // every court file line.
    // Steps 1 and 2: quotes, backslash, slash and CR become blanks; the
    // removable punctuation goes.
    QString s(texto.size(), Qt::Uninitialized);
    QChar* const sb = s.data();
    qsizetype n = 0;
    for (QChar c : texto) {
        switch (c.unicode()) {
        case u'\'': case u'"': case u'\\': case u'/': case 13:
            sb[n++] = u' ';
            break;
        case u'-': case u'`': case 0x00B4: case 0x2013: case u'_': case u'.':
            break;
        default:
            sb[n++] = c;
        }
    }
    // Step 3: one left-to-right pass turning each pair of blanks into one,
    // so three blanks leave two. The court's files depend on this. Then
    // accents off and upper case; with removeBrancos no blank stays.
    QString t(n, Qt::Uninitialized);
    QChar* const tb = t.data();
    qsizetype m = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (sb[i] == u' ' && i + 1 < n && sb[i + 1] == u' ') {
            if (!removeBrancos)
                tb[m++] = u' ';
            ++i;
        } else if (sb[i] != u' ' || !removeBrancos) {
            tb[m++] = upperAsciiChar(semAcento(sb[i]));
        }
    }
    // Trimmed of characters up to the blank at both ends.
    qsizetype b = 0;
    while (b < m && tb[b].unicode() <= 32)
        ++b;
    while (m > b && tb[m - 1].unicode() <= 32)
        --m;
    t.truncate(m);
    if (b > 0)
        t.remove(0, b);
    return t;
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
