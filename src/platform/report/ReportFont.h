#pragma once

#include <QString>

namespace volda::report {

// Font of a report element; sizes in points, so every device keeps the
// printed size.
struct ReportFont {
    QString family = QStringLiteral("Arial");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
};

} // namespace volda::report
