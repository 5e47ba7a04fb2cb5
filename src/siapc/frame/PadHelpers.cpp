#include "siapc/frame/PadHelpers.h"


namespace volda::siapc {

QString NIVEL_RUBRICA(const QString& rubrica)
{
    // Level by the first position from which positions up to 14 are zeros.
    static const struct { int from; const char* level; } kLevels[] = {
        {2, "1"}, {3, "2"}, {4, "3"}, {5, "4"}, {7, "5"}, {9, "6"}, {11, "7"}, {13, "8"},
    };
    for (const auto& l : kLevels) {
        const int len = 14 - l.from + 1;
        if (rubrica.mid(l.from - 1, len) == QString(len, u'0'))
            return QString::fromLatin1(l.level);
    }
    return QStringLiteral("0");
}

} // namespace volda::siapc
