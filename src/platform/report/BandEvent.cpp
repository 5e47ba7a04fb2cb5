#include "platform/report/BandEvent.h"

#include <stdexcept>

namespace volda::report {

ReportElement& BandEvent::element(const QString& name)
{
    for (ReportElement& e : m_band->elements) {
        if (e.name == name)
            return e;
    }
    throw std::out_of_range("report element not found: " + name.toStdString());
}

void BandEvent::setRegionVisible(const QString& region, bool visible)
{
    for (ReportRegion& r : m_band->regions) {
        if (r.name == region) {
            r.visible = visible;
            return;
        }
    }
    throw std::out_of_range("report region not found: " + region.toStdString());
}

} // namespace volda::report
