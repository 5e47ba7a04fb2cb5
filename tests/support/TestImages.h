#pragma once

#include <QByteArray>
#include <QColor>

namespace volda::test {

// The file bytes of a small PNG of one colour, as a logo blob would hold them.
QByteArray pngBytes(const QColor& cor = Qt::red);

} // namespace volda::test
