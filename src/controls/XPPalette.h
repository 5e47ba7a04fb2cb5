#pragma once

#include <array>
#include <vector>

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

// Colours and drawing rules of the flat look, free of widgets: the shared
// palette, the bevel sets, colour mixing, gradient steps, softened corners
// and the choice of colours for each state of a control.
namespace volda::controls {

// The thirty palette colours, in their table order.
enum class XPColor {
    clEditBorder, clBtnFaceShadow, clBtnFaceLight, clBtnBorder, clBtnGrayText, clBtnFaceSilver,
    clCheckBorder, clCheckMark, clCheckMarkGrayed, clGroupBoxBorder, clGroupBoxTitle, clProgressBorder,
    clProgressBackground, clProgressBar, clGridHeaderSelected, clArrowBtnBorder, clArrowBtnBorderShadow,
    clArrowBtnBorderDisable, clArrowBtnFace, clArrowBtnFaceLight, clArrowBtnFaceShadow,
    clArrowBtnFaceDisable, clArrow, clArrowDisable, clPageControlBorder, clPageControlFace,
    clPageControlTabBorder, clStatusBarBorder, clGridHeaderFace, clGridHeaderBorder,
};
inline constexpr int kXPColorCount = 30;

QString xpColorName(XPColor id);
// The current colour (one set for the whole process).
QColor xpColor(XPColor id);
// The colour named exactly `name`; any other name changes nothing (false).
bool changeXPColor(const QString& name, const QColor& colour);
// Back to the defaults (for a fresh start, e.g. in tests).
void resetXPPalette();

// A colour from the $BBGGRR notation the look is defined in.
QColor bgr(unsigned value);

// Two nested 1-pixel frames: outer top-left, inner top-left, outer
// bottom-right, inner bottom-right.
struct BevelSet {
    QColor outerTopLeft, innerTopLeft, outerBottomRight, innerBottomRight;
};
enum class Bevel { Focus, Hot, Tab, Raised, Field, Arrow, ArrowHot, ArrowPressed, ArrowDisabled };
BevelSet bevelSet(Bevel kind);

// Per channel a + (b - a) * p / 100, truncating towards zero.
QColor MixColor(const QColor& a, const QColor& b, int percent);

// Step i (0..255) of a 256-step gradient: its colour, and the band it
// covers along an extent of `length` pixels from `start`: [first, last).
QColor gradientStepColor(const QColor& from, const QColor& to, int step);
std::pair<int, int> gradientBand(int start, int length, int step);

// The 12 pixels that make a square frame read as rounded: in each corner
// the offsets (0,1), (1,1) and (1,0) inwards.
std::vector<QPoint> softenedCornerPixels(const QRect& rect);

// Hook state of a control: hot = mouse over, down = left button held on it,
// space = space key held on it.
struct XPState {
    bool enabled = true;
    bool hot = false;
    bool down = false;
    bool space = false;
    bool focused = false;
    bool pressed() const { return (down && hot) || space; }
};

struct ArrowButtonLook {
    QColor face, border, arrow;
    Bevel bevel = Bevel::Arrow;
};
ArrowButtonLook arrowButtonLook(bool enabled, bool pressed, bool hot);

// `defaultWithoutFocusedButton`: the button is the dialog's default and no
// other button has the focus.
struct ButtonLook {
    QColor face;            // fill of the whole client area
    int gradientTop = 0;    // first row of the lower gradient
    QColor gradientFrom, gradientTo;
    bool bevel = false;
    Bevel bevelKind = Bevel::Hot;
    bool focusRect = false;
    QColor caption;
};
ButtonLook buttonLook(const XPState& s, int height, bool defaultWithoutFocusedButton, const QColor& text);

struct SpeedButtonLook {
    bool drawFace = false; // false when the face equals the parent colour
    QColor face, outline;
    bool bevel = false;
    Bevel bevelKind = Bevel::Raised;
    bool softenCorners = false;
    QColor cornerColour;
    bool shifted = false;  // glyph and caption one pixel right and down
};
SpeedButtonLook speedButtonLook(const XPState& s, bool flat, bool latched, const QColor& parent);

struct CheckBoxLook {
    QColor fill, border;
    bool bevel = false;
    Bevel bevelKind = Bevel::Field;
    QColor tick, grayedMark;
};
CheckBoxLook checkBoxLook(const XPState& s, const QColor& window, const QColor& buttonShadow);

} // namespace volda::controls
