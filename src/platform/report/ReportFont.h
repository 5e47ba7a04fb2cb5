#pragma once

#include <QString>

namespace volda::report {

// Font of a report element; sizes in points, so every device keeps the
// printed size. The layouts were drawn for the metrics of the common office
// sans: Liberation Sans has them (the set-up installs it), so texts measure
// the same on every machine instead of on whatever face a fallback finds.
struct ReportFont {
    QString family = QStringLiteral("Liberation Sans");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
};

} // namespace volda::report
