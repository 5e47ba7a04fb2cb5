#include "platform/text/FileText.h"

#include "platform/text/Cp1252.h"

namespace volda::text {

namespace {

// The replacement of one character, or 0 when it stays as it is.
char16_t replacement(char16_t u)
{
    if (u == 0 || u == 0x7F || (u >= 0x80 && u < 0xA0))
        return u'?';
    if (u < 0x20)
        return u' ';
    return 0;
}

} // namespace

QString cleanFileText(QStringView s)
{
    QString out = s.toString();
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t u = out[i].unicode();
        if (const char16_t r = replacement(u))
            out[i] = QChar(r);
        else if (u >= 0x80 && toCp1252(QChar(u)) == '?')
            out[i] = QChar(u'?');
    }
    return out;
}

QByteArray toFileBytes(QStringView s)
{
    QByteArray out = toCp1252(s);
    for (qsizetype i = 0; i < s.size(); ++i)
        if (const char16_t r = replacement(s[i].unicode()))
            out[i] = char(r);
    return out;
}

} // namespace volda::text
