/*
 * Paints a progress display whose geometry is computed outside the widget. The setters store a
 * property and ask for a repaint; those that affect the shape also refit the widget while
 * auto-size is on. params() packs the current state into one structure, which feeds the size
 * fitting, the box count and the layout used for painting, so all three work from the same values.
 * Progress changes paint at once instead of waiting for the event loop.
 */
#include "controls/forms/TEvGauge.h"

#include <algorithm>

#include <QPainter>

namespace volda::controls {

TEvGauge::TEvGauge(QWidget* parent)
    : QWidget(parent)
    , m_color(palette().color(QPalette::Button))
{
    // The percentage text is drawn in the WindowText colour, so this makes it white by default.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    resize(200, 18);
}

GaugeParams TEvGauge::params() const
{
    GaugeParams p;
    p.client = size();
    p.bevel = m_bevel;
    p.singleBorder = m_borderSingle;
    p.margin = m_margin;
    p.style = m_style;
    p.boxNumber = m_boxNumber;
    p.boxSpace = m_boxSpace;
    p.minValue = m_min;
    p.maxValue = m_max;
    p.progress = m_progress;
    p.image = m_image.size();
    return p;
}

void TEvGauge::fitSize()
{
    // resize() can call resizeEvent, which calls back here; the flag ends that recursion after one
    // step.
    if (m_fitting)
        return;
    m_fitting = true;
    const QSize fitted = fitGaugeSize(params());
    if (fitted != size())
        resize(fitted);
    m_fitting = false;
}

void TEvGauge::changedShape()
{
    if (m_autoSize)
        fitSize();
    update();
}

void TEvGauge::setAutoSize(bool value)
{
    if (value == m_autoSize)
        return;
    m_autoSize = value;
    if (value)
        fitSize();
}

void TEvGauge::setBevelStyle(TEvGaugeBevel value)
{
    if (value == m_bevel)
        return;
    m_bevel = value;
    changedShape();
}

void TEvGauge::setBorderSingle(bool value)
{
    if (value == m_borderSingle)
        return;
    m_borderSingle = value;
    changedShape();
}

void TEvGauge::setGaugeStyle(TEvGaugeStyle value)
{
    if (value == m_style)
        return;
    m_style = value;
    changedShape();
}

void TEvGauge::setImage(const QPixmap& value)
{
    m_image = value;
    changedShape();
}

void TEvGauge::setMargin(int value)
{
    if (value < 0 || value > 9 || value == m_margin)
        return;
    m_margin = value;
    changedShape();
}

void TEvGauge::setBoxSpace(int value)
{
    if (value < 1 || value > 10 || value == m_boxSpace)
        return;
    m_boxSpace = value;
    changedShape();
}

void TEvGauge::setBoxNumber(int value)
{
    if (value < 2 || value > 100 || value == m_boxNumber)
        return;
    m_boxNumber = value;
    // Size and box count depend on each other. With auto-size the requested count stands and the
    // widget is resized to it; without it the size stands and the count is replaced by the one
    // derived from it, so BoxNumber() may differ from the value passed in.
    if (m_autoSize)
        fitSize();
    else
        m_boxNumber = deriveGaugeBoxNumber(params());
    update();
}

void TEvGauge::setBoxColor(const QColor& value)
{
    m_boxColor = value;
    update();
}

void TEvGauge::setShowPercent(bool value)
{
    m_showPercent = value;
    update();
}

void TEvGauge::setColor(const QColor& value)
{
    m_color = value;
    update();
}

void TEvGauge::setMinValue(int value)
{
    if (value >= m_max)
        return;
    m_min = value;
    update();
}

void TEvGauge::setMaxValue(int value)
{
    if (value <= m_min)
        return;
    m_max = value;
    update();
}

void TEvGauge::setProgress(int value)
{
    // The limit setters keep the minimum below the maximum, which std::clamp relies on. In a range
    // of 0 to 100, Add(90) at progress 20 asks for 110 and stores 100.
    const int clamped = std::clamp(value, m_min, m_max);
    if (clamped == m_progress)
        return;
    m_progress = clamped;
    // Paints immediately, so the gauge moves even while the caller is busy in a loop that does not
    // return to the event loop.
    repaint();
}

void TEvGauge::Add(int value)
{
    setProgress(m_progress + value);
    repaint();
}

void TEvGauge::Initialize(int min, int max)
{
    setMinValue(min);
    setMaxValue(max);
    // Clamped like any other value: after Initialize(10, 50) on a new gauge the progress is 10,
    // not 0.
    setProgress(0);
    repaint();
}

void TEvGauge::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_autoSize)
        fitSize();
}

void TEvGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect frame = rect();
    if (m_borderSingle) {
        painter.setPen(Qt::black);
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the
        // -1: for a 200 by 18 widget the line ends on column 199 and row 17. The bevel then moves
        // in by one pixel.
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        frame.adjust(1, 1, -1, -1);
    }
    if (m_bevel != TEvGaugeBevel::bvNone) {
        const QColor shadow = palette().color(QPalette::Dark);
        const QColor light = palette().color(QPalette::Light);
        // Dark above and left with light below and right looks sunken; the other bevel style swaps
        // the two.
        const QColor topLeft = m_bevel == TEvGaugeBevel::bvLowered ? shadow : light;
        const QColor bottomRight = m_bevel == TEvGaugeBevel::bvLowered ? light : shadow;
        painter.setPen(topLeft);
        painter.drawLine(frame.topLeft(), frame.topRight());
        painter.drawLine(frame.topLeft(), frame.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(frame.bottomLeft(), frame.bottomRight());
        painter.drawLine(frame.topRight(), frame.bottomRight());
    }

    const GaugeParams p = params();
    const GaugeLayout l = layoutGauge(p);
    if (l.content.isEmpty())
        return;
    // The content is composed off screen, which also cuts off boxes or text that would reach
    // beyond the content area onto the frame.
    QPixmap content(l.content);
    content.fill(m_color);
    {
        QPainter cp(&content);
        switch (m_style) {
        case TEvGaugeStyle::gsBoxes:
            for (int i = 0; i < l.filledBoxes; ++i)
                cp.fillRect(l.boxRect(i), m_boxColor);
            break;
        case TEvGaugeStyle::gsBar:
            cp.fillRect(QRect(0, 0, l.filledWidth, l.content.height()), m_boxColor);
            break;
        case TEvGaugeStyle::gsImage:
            // Takes the left imageColumns columns of the picture at full height and stretches them
            // over the filled width.
            if (!m_image.isNull() && l.imageColumns > 0)
                cp.drawPixmap(QRect(0, 0, l.filledWidth, l.content.height()), m_image,
                              QRect(0, 0, l.imageColumns, m_image.height()));
            break;
        }
        if (m_showPercent) {
            cp.setFont(font());
            cp.setPen(palette().color(QPalette::WindowText));
            const QString text = QString::number(l.percent) + u'%';
            const QFontMetrics fm(font());
            const int x = (l.content.width() - fm.horizontalAdvance(text)) / 2;
            const int y = (l.content.height() - fm.height()) / 2;
            // drawText expects the baseline, so the ascent is added to the top of the centred
            // line. A content width of 196 and a text width of 24 give x = 86.
            cp.drawText(x, y + fm.ascent(), text);
        }
    }
    painter.drawPixmap(l.inset, l.inset, content);
}

} // namespace volda::controls
