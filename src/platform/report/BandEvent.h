#pragma once

#include <QByteArray>
#include <QString>

#include "platform/db/Decimal.h"
#include "platform/report/ReportBand.h"

namespace volda::report {

// What a band's beforePrint handler sees and may change: a copy of the band
// for this one printing (per row for the detail band), the current row and
// the sums so far.
class BandEvent {
public:
    virtual ~BandEvent() = default;

    // Field of the current row of the band's report (empty without a row).
    virtual QString field(const QString& name) const = 0;
    // Running sum of `field` over the rows before this band.
    virtual Decimal sum(const QString& field) const = 0;
    // Total of `field` over the whole current instance of group `level`.
    virtual Decimal groupSum(int level, const QString& field) const = 0;
    // 1-based number of the page the band goes on (before a page break it
    // may cause).
    virtual int pageNumber() const = 0;

    // The band as it will print; changes last for this printing only.
    ReportBand& band() { return *m_band; }
    void setBandVisible(bool visible) { m_visible = visible; }
    bool bandVisible() const { return m_visible; }

    // The first element with `name`; throws std::out_of_range without one.
    ReportElement& element(const QString& name);
    void setText(const QString& name, const QString& text) { element(name).text = text; }
    void setBold(const QString& name, bool bold) { element(name).font.bold = bold; }
    void setVisible(const QString& name, bool visible) { element(name).visible = visible; }
    void setImage(const QString& name, const QByteArray& image) { element(name).image = image; }
    // Shows or hides a region; throws std::out_of_range for an unknown one.
    void setRegionVisible(const QString& region, bool visible);

protected:
    explicit BandEvent(ReportBand* band) : m_band(band) {}

private:
    ReportBand* m_band;
    bool m_visible = true;
};

} // namespace volda::report
