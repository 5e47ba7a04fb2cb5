/*
 * Maps connection charset names to Firebird ids and converts text between QString and the bytes of
 * a charset. The two halves differ on unknown input: idOf() gives nullopt for a name it does not
 * list, while the conversions treat an id they do not list as cp1252.
 */
#include "platform/db/FbCharset.h"

#include "platform/text/Cp1252.h"

namespace volda::db::charset {

std::optional<unsigned> idOf(const QString& name)
{
    const QString n = name.trimmed().toUpper();
    if (n == u"UTF8" || n == u"UTF-8")
        return kUtf8;
    if (n == u"WIN1252")
        return kWin1252;
    if (n == u"ISO8859_1")
        return kIso8859_1;
    if (n == u"NONE")
        return kNone;
    return std::nullopt;
}

int bytesPerChar(unsigned id)
{
    // Firebird puts the collation in the bits above the low byte; the mask leaves just the
    // charset.
    switch (id & 0xFF) {
    case kUtf8:
        return 4;
    case kUnicodeFss:
        return 3;
    default:
        return 1;
    }
}

QByteArray encode(unsigned id, QStringView text)
{
    switch (id & 0xFF) {
    case kUtf8:
    case kUnicodeFss:
        return text.toUtf8();
    case kIso8859_1:
        return text.toLatin1();
    default:
        // NONE carries the suite's own bytes, which are cp1252.
        return volda::text::toCp1252(text);
    }
}

QString decode(unsigned id, QByteArrayView bytes)
{
    switch (id & 0xFF) {
    case kUtf8:
    case kUnicodeFss:
        return QString::fromUtf8(bytes);
    case kIso8859_1:
        return QString::fromLatin1(bytes);
    default:
        return volda::text::fromCp1252(bytes);
    }
}

} // namespace volda::db::charset
