#include "support/TestImages.h"

#include <QBuffer>
#include <QImage>

namespace volda::test {

QByteArray pngBytes(const QColor& cor)
{
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(cor);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

} // namespace volda::test
