#include "platform/report/TextFit.h"

#include <algorithm>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include "platform/report/ReportError.h"

namespace volda::report {

namespace {

// The PDF is written at this resolution; measuring there, without hinting,
// gives the widths the PDF and the printer use.
constexpr double kDpi = 300.0;
constexpr double kPixelsPerMm = kDpi / 25.4;
// Rounding of the measures: a text this much wider than its rect still fits.
constexpr double kSlackMm = 0.05;

const QImage& measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(kDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

QFont qtFont(const ReportFont& f)
{
    QFont font(f.family);
    font.setPointSizeF(f.pointSize);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Metrics of the fonts met so far: a report uses a handful, for thousands of
// texts.
const QFontMetricsF& metricsOf(const ReportFont& font)
{
    thread_local QHash<QString, QFontMetricsF> known;
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(font.family).arg(font.pointSize).arg(font.bold).arg(font.italic);
    auto it = known.find(key);
    if (it == known.end()) {
        // Another face would be measured and drawn in its place without a
        // word, and the layouts were drawn for this one's widths.
        if (!QFontDatabase::hasFamily(font.family))
            throw ReportError(QStringLiteral("A fonte \"%1\" dos relatórios não está instalada neste computador. "
                                             "Instale o pacote fonts-liberation (sudo apt install fonts-liberation) "
                                             "e gere o relatório de novo.")
                                  .arg(font.family));
        it = known.insert(key, QFontMetricsF(qtFont(font), &measuringDevice()));
    }
    return *it;
}

} // namespace

QSizeF textSize(const ReportFont& font, const QString& text, double width, bool wrap)
{
    const QFontMetricsF& metrics = metricsOf(font);
    const bool wrapped = wrap && width > 0.0;
    const QRectF bounds(0.0, 0.0, wrapped ? width * kPixelsPerMm : 1e7, 1e7);
    const QRectF used = metrics.boundingRect(bounds, wrapped ? int(Qt::TextWordWrap) : 0, text);
    return used.size() / kPixelsPerMm;
}

void fitText(PageItem& item)
{
    if (item.kind != ItemKind::Text || item.text.isEmpty() || item.rect.width() <= 0.0)
        return;
    const double width = item.rect.width() + kSlackMm;
    const double height = item.rect.height() + kSlackMm;
    const auto oneLine = [&](const ReportFont& f) { return textSize(f, item.text).width() <= width; };
    const auto wrapped = [&](const ReportFont& f) {
        const QSizeF s = textSize(f, item.text, item.rect.width(), true);
        return s.width() <= width && s.height() <= height;
    };
    if (item.wordWrap ? wrapped(item.font) : oneLine(item.font))
        return;
    const bool mayWrap = item.wordWrap || item.text.contains(u' ');
    ReportFont font = item.font;
    for (;;) {
        if (mayWrap && wrapped(font)) {
            item.wordWrap = true;
            break;
        }
        if (!item.wordWrap && oneLine(font))
            break;
        if (font.pointSize <= kSmallestPointSize)
            break;
        font.pointSize = std::max(kSmallestPointSize, font.pointSize - 0.5);
    }
    item.font = font;
}

} // namespace volda::report
