#include "platform/text/FileText.h"

#include "platform/text/Cp1252.h"

namespace volda::text {

namespace {

// The replacement of one character, or 0 when it stays as it is. Every
// control character (C0, DEL, C1) is one blank, whatever its code: a record
// reads the same whichever of them the database held.
char16_t replacement(char16_t u)
{
    if (u < 0x20 || (u >= 0x7F && u < 0xA0))
        return u' ';
    return 0;
}

// Text all below U+0300, where the combining accents begin, is composed as
// it stands: composition changes none of those characters, and nothing in
// it combines with the character before.
bool surelyComposed(QStringView s)
{
    for (const QChar c : s)
        if (c.unicode() >= 0x300)
            return false;
    return true;
}

bool writable(char16_t u)
{
    return !replacement(u) && (u < 0x80 || toCp1252(QChar(u)) != '?');
}

// One blank for each character `s` cannot carry, a surrogate pair being one
// character; `keep` says which of them stay as they are.
template <class Keep>
QString blanked(const QString& s, Keep keep)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode()))
            ++i;
        out += keep(u) ? QChar(u) : QChar(u' ');
    }
    return out;
}

} // namespace

QString composed(const QString& s)
{
    return surelyComposed(s) ? s : s.normalized(QString::NormalizationForm_C);
}

QString composed(QStringView s)
{
    return surelyComposed(s) ? s.toString() : s.toString().normalized(QString::NormalizationForm_C);
}

QString cleanFileText(QStringView s)
{
    QString out = composed(s);
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t u = out[i].unicode();
        if (const char16_t r = replacement(u))
            out[i] = QChar(r);
        else if (u >= 0x80 && toCp1252(QChar(u)) == '?')
            out[i] = QChar(u'?');
    }
    return out;
}

QString blankUnwritable(QStringView s)
{
    return blanked(composed(s), writable);
}

QString blankUnwritableLines(QStringView s)
{
    QString out = blanked(composed(s), [](char16_t u) {
        return u == u'\n' || u == u'\r' || u == QChar::LineSeparator || u == QChar::ParagraphSeparator
            || writable(u);
    });
    for (QChar& c : out)
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u'\n';
    return out;
}

QByteArray toFileBytes(QStringView s)
{
    QByteArray out;
    if (surelyComposed(s))
        appendFileBytes(out, s);
    else
        appendFileBytes(out, composed(s));
    return out;
}

void appendFileBytes(QByteArray& out, QStringView s)
{
    const qsizetype start = out.size();
    out.resize(start + s.size());
    char* bytes = out.data() + start;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        // Printable ASCII, nearly all of a court file, needs no look-up.
        if (u >= 0x20 && u < 0x7F)
            bytes[i] = char(u);
        else if (const char16_t r = replacement(u))
            bytes[i] = char(r);
        else
            bytes[i] = toCp1252(QChar(u));
    }
}

} // namespace volda::text
