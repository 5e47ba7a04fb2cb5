#include "licitacon/run/Layout.h"

namespace volda::licitacon {

Layout layoutFor(const QDate& end)
{
    const int y = end.year();
    const bool january2019 = y == 2019 && end.month() == 1;
    if (y >= 2019 && !january2019)
        return Layout::V1_4A;
    if (y == 2018 || january2019 || (y == 2017 && end.month() == 12))
        return Layout::V1_4;
    return Layout::V1_3;
}

QString layoutText(Layout layout)
{
    switch (layout) {
    case Layout::V1_3: return QStringLiteral("1.3");
    case Layout::V1_4: return QStringLiteral("1.4");
    case Layout::V1_4A: return QStringLiteral("1.4A");
    }
    return {};
}

} // namespace volda::licitacon
