#include "platform/report/PagePainter.h"

#include <QFont>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace volda::report {

namespace {

QRectF scaled(const QRectF& r, double k)
{
    return QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k);
}

} // namespace

void paintPage(QPainter& painter, const Page& page, double pixelsPerMm)
{
    painter.save();
    QPen pen(Qt::black);
    pen.setWidthF(0.2 * pixelsPerMm);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const PageItem& item : page.items) {
        const QRectF r = scaled(item.rect, pixelsPerMm);
        switch (item.kind) {
        case ItemKind::Text: {
            QFont font(item.font.family);
            // Points are turned into pixels at the device's resolution;
            // the page's millimetres at `pixelsPerMm`, which a zoomed
            // preview sets apart from it: the text keeps to the scale of
            // its rect, as the layout measured it.
            const double dpi = painter.device() ? painter.device()->logicalDpiY() : 0.0;
            font.setPointSizeF(dpi > 0.0 ? item.font.pointSize * pixelsPerMm * 25.4 / dpi : item.font.pointSize);
            font.setBold(item.font.bold);
            font.setItalic(item.font.italic);
            // As the layout measured it (see TextFit).
            font.setHintingPreference(QFont::PreferNoHinting);
            painter.setFont(font);
            painter.drawText(r, static_cast<int>(item.alignment) | (item.wordWrap ? Qt::TextWordWrap : 0), item.text);
            break;
        }
        case ItemKind::Line:
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ItemKind::Rect:
            painter.drawRect(r);
            break;
        case ItemKind::Image: {
            QImage image;
            if (!image.loadFromData(item.image))
                break;
            const QSizeF size = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(r.topLeft(), size), image);
            break;
        }
        }
    }
    painter.restore();
}

} // namespace volda::report
