#pragma once

#include <QColor>
#include <QRect>

#include "controls/XPPalette.h"

class QPainter;
class QWidget;

// Painting of the flat look with QPainter, after the rules of XPPalette.
namespace volda::controls::xp {

void DrawBevel(QPainter& p, const QRect& rect, const BevelSet& set);
// Vertical (true) or horizontal 256-step gradient over the rectangle.
void GradientFill(QPainter& p, const QRect& rect, bool vertical, const QColor& from, const QColor& to);
void SoftenCorners(QPainter& p, const QRect& rect, const QColor& border, const QColor& background);
// Direction 0 down, 1 up, 2 right, 3 left.
void PaintArrowButton(QPainter& p, const QRect& rect, bool enabled, int size, int direction, bool pressed,
                      bool hot, const QColor& window);

void paintEditBorder(QPainter& p, const QWidget& w);
void paintComboBox(QPainter& p, const QWidget& w, const XPState& s);
void paintButton(QPainter& p, const QWidget& w, const XPState& s);
void paintSpeedButton(QPainter& p, const QWidget& w, const XPState& s);
void paintCheckBox(QPainter& p, const QWidget& w, const XPState& s);
void paintGroupBox(QPainter& p, const QWidget& w);
void paintProgressFrame(QPainter& p, const QWidget& w);

} // namespace volda::controls::xp
