#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include "controls/GaugeGeometry.h"

namespace volda::controls {

// Owner-painted progress indicator: a frame with boxes, a bar or the left
// part of a picture, filled in proportion to Progress between MinValue and
// MaxValue. Out-of-range property values are ignored silently.
class TEvGauge : public QWidget {
    Q_OBJECT
public:
    explicit TEvGauge(QWidget* parent = nullptr);

    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool value);
    TEvGaugeBevel BevelStyle() const { return m_bevel; }
    void setBevelStyle(TEvGaugeBevel value);
    // True for a single 1-pixel frame line, false for none.
    bool BorderSingle() const { return m_borderSingle; }
    void setBorderSingle(bool value);
    QColor BoxColor() const { return m_boxColor; }
    void setBoxColor(const QColor& value);
    int BoxNumber() const { return m_boxNumber; }
    void setBoxNumber(int value);  // 2..100
    int BoxSpace() const { return m_boxSpace; }
    void setBoxSpace(int value);   // 1..10
    TEvGaugeStyle GaugeStyle() const { return m_style; }
    void setGaugeStyle(TEvGaugeStyle value);
    const QPixmap& Image() const { return m_image; }
    void setImage(const QPixmap& value);
    int Margin() const { return m_margin; }
    void setMargin(int value);     // 0..9
    int MaxValue() const { return m_max; }
    void setMaxValue(int value);   // only above MinValue
    int MinValue() const { return m_min; }
    void setMinValue(int value);   // only below MaxValue
    int Progress() const { return m_progress; }
    void setProgress(int value);   // clamped into [MinValue, MaxValue]
    bool ShowPercent() const { return m_showPercent; }
    void setShowPercent(bool value);
    // Background of the content (button face by default).
    QColor Color() const { return m_color; }
    void setColor(const QColor& value);

    void Add(int value);
    void Initialize(int min, int max);

    // Geometry of the current state, as painted.
    GaugeParams params() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitSize();
    void changedShape();

    bool m_autoSize = true;
    TEvGaugeBevel m_bevel = TEvGaugeBevel::bvLowered;
    bool m_borderSingle = false;
    QColor m_boxColor{0x00, 0x00, 0x80};
    int m_boxNumber = 20;
    int m_boxSpace = 1;
    TEvGaugeStyle m_style = TEvGaugeStyle::gsBoxes;
    QPixmap m_image;
    int m_margin = 1;
    int m_max = 100;
    int m_min = 0;
    int m_progress = 20;
    bool m_showPercent = false;
    QColor m_color;
    bool m_fitting = false;
};

} // namespace volda::controls
