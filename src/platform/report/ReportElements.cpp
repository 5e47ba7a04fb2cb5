#include "platform/report/ReportElements.h"

namespace volda::report {

ReportElement label(const QRectF& rect, const QString& text, double points, bool bold, Qt::Alignment alignment)
{
    ReportElement e{ElementKind::Label, rect, text};
    e.font.pointSize = points;
    e.font.bold = bold;
    e.alignment = alignment;
    return e;
}

ReportElement rule(double y, double width)
{
    return ReportElement{ElementKind::Line, QRectF(0, y, width, 0)};
}

} // namespace volda::report
