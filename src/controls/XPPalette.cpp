#include "controls/XPPalette.h"

namespace volda::controls {
namespace {

struct Entry {
    const char* name;
    unsigned defaultBgr;
};

constexpr std::array<Entry, kXPColorCount> kEntries{{
    {"clEditBorder", 0xC39D75},         {"clBtnFaceShadow", 0xDBE3E3},
    {"clBtnFaceLight", 0xEEF4F4},       {"clBtnBorder", 0x743C00},
    {"clBtnGrayText", 0x92A1A1},        {"clBtnFaceSilver", 0xDFCCCD},
    {"clCheckBorder", 0x80511C},        {"clCheckMark", 0x21A121},
    {"clCheckMarkGrayed", 0x72C173},    {"clGroupBoxBorder", 0x99A8AC},
    {"clGroupBoxTitle", 0xA64D28},      {"clProgressBorder", 0x686868},
    {"clProgressBackground", 0xFFFFFF}, {"clProgressBar", 0x0BAB16},
    {"clGridHeaderSelected", 0x0097E5}, {"clArrowBtnBorder", 0xE7B9A5},
    {"clArrowBtnBorderShadow", 0xD99285}, {"clArrowBtnBorderDisable", 0xDBE5E5},
    {"clArrowBtnFace", 0xFBD3C1},       {"clArrowBtnFaceLight", 0xFEEAD2},
    {"clArrowBtnFaceShadow", 0xF2AC93}, {"clArrowBtnFaceDisable", 0xE6EDED},
    {"clArrow", 0x85644D},              {"clArrowDisable", 0xC2C9C9},
    {"clPageControlBorder", 0x9C9B91},  {"clPageControlFace", 0xF6F7F8},
    {"clPageControlTabBorder", 0xB4A791}, {"clStatusBarBorder", 0x859395},
    {"clGridHeaderFace", 0xD9E5E7},     {"clGridHeaderBorder", 0xA7B1B3},
}};

std::array<QColor, kXPColorCount>& current()
{
    static std::array<QColor, kXPColorCount> colours = [] {
        std::array<QColor, kXPColorCount> c;
        for (int i = 0; i < kXPColorCount; ++i)
            c[i] = bgr(kEntries[i].defaultBgr);
        return c;
    }();
    return colours;
}

QColor palette(XPColor id)
{
    return xpColor(id);
}

} // namespace

QColor bgr(unsigned value)
{
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

QString xpColorName(XPColor id)
{
    return QString::fromLatin1(kEntries[static_cast<int>(id)].name);
}

QColor xpColor(XPColor id)
{
    return current()[static_cast<int>(id)];
}

bool changeXPColor(const QString& name, const QColor& colour)
{
    for (int i = 0; i < kXPColorCount; ++i) {
        if (name == QLatin1String(kEntries[i].name)) {
            current()[i] = colour;
            return true;
        }
    }
    return false;
}

void resetXPPalette()
{
    for (int i = 0; i < kXPColorCount; ++i)
        current()[i] = bgr(kEntries[i].defaultBgr);
}

BevelSet bevelSet(Bevel kind)
{
    auto set = [](unsigned a, unsigned b, unsigned c, unsigned d) { return BevelSet{bgr(a), bgr(b), bgr(c), bgr(d)}; };
    switch (kind) {
    case Bevel::Focus: return set(0xF6D4BC, 0xF6D4BC, 0xEE8269, 0xEBBB9D);
    case Bevel::Hot: return set(0x95DDFE, 0x89D8FD, 0x0097E5, 0x3BB7F9);
    case Bevel::Tab: return set(0xFFFFFF, 0xEAF5F5, 0xC4D0D5, 0xD6DFE2);
    case Bevel::Raised: return set(0xFFFFFF, 0xEAF5F5, 0xD6E1E4, 0xE8F0F0);
    case Bevel::Field: return set(0xD6DFE2, 0xEAF0F0, 0xEAF5F5, 0xEAF5F5);
    case Bevel::Arrow: return set(0xFCD8C9, 0xFCD8C9, 0xFBCDB2, 0xFBD1B6);
    case Bevel::ArrowHot: return set(0xFEF0DD, 0xFDEDDC, 0xFCE2C2, 0xFEE8C4);
    case Bevel::ArrowPressed: return set(0xF0A47C, 0xF4A683, 0xEEB2A2, 0xEEA797);
    case Bevel::ArrowDisabled: return set(0xECF1F1, 0xEAF0F0, 0xE3EBEB, 0xE4ECEC);
    }
    return {};
}

QColor MixColor(const QColor& a, const QColor& b, int percent)
{
    auto mix = [percent](int x, int y) { return x + (y - x) * percent / 100; };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

QColor gradientStepColor(const QColor& from, const QColor& to, int step)
{
    auto mix = [step](int x, int y) { return x + (y - x) * step / 255; };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

std::pair<int, int> gradientBand(int start, int length, int step)
{
    return {start + length * step / 255, start + length * (step + 1) / 255};
}

std::vector<QPoint> softenedCornerPixels(const QRect& r)
{
    std::vector<QPoint> points;
    const int xs[2] = {r.left(), r.right()};
    const int ys[2] = {r.top(), r.bottom()};
    for (int cy = 0; cy < 2; ++cy) {
        for (int cx = 0; cx < 2; ++cx) {
            const int dx = cx == 0 ? 1 : -1;
            const int dy = cy == 0 ? 1 : -1;
            const QPoint corner(xs[cx], ys[cy]);
            points.push_back(corner + QPoint(0, dy));
            points.push_back(corner + QPoint(dx, dy));
            points.push_back(corner + QPoint(dx, 0));
        }
    }
    return points;
}

ArrowButtonLook arrowButtonLook(bool enabled, bool pressed, bool hot)
{
    ArrowButtonLook l;
    if (!enabled) {
        l.face = palette(XPColor::clArrowBtnFaceDisable);
        l.border = palette(XPColor::clArrowBtnBorderDisable);
        l.bevel = Bevel::ArrowDisabled;
        l.arrow = palette(XPColor::clArrowDisable);
        return l;
    }
    l.arrow = palette(XPColor::clArrow);
    if (pressed) {
        l.face = palette(XPColor::clArrowBtnFaceShadow);
        l.border = palette(XPColor::clArrowBtnBorderShadow);
        l.bevel = Bevel::ArrowPressed;
    } else {
        l.face = palette(hot ? XPColor::clArrowBtnFaceLight : XPColor::clArrowBtnFace);
        l.border = palette(XPColor::clArrowBtnBorder);
        l.bevel = hot ? Bevel::ArrowHot : Bevel::Arrow;
    }
    return l;
}

ButtonLook buttonLook(const XPState& s, int height, bool defaultWithoutFocusedButton, const QColor& text)
{
    ButtonLook l;
    const bool pressed = s.pressed();
    l.face = pressed ? palette(XPColor::clBtnFaceSilver) : QColor(Qt::white);
    l.gradientTop = s.hot && !pressed ? height / 2 : height / 4;
    l.gradientFrom = pressed ? palette(XPColor::clBtnFaceSilver) : palette(XPColor::clBtnFaceLight);
    l.gradientTo = pressed ? QColor(Qt::white) : palette(XPColor::clBtnFaceSilver);
    if (!pressed && !s.down) {
        if (s.hot) {
            l.bevel = true;
            l.bevelKind = Bevel::Hot;
        } else if (s.focused || defaultWithoutFocusedButton) {
            l.bevel = true;
            l.bevelKind = Bevel::Focus;
        }
    }
    l.focusRect = s.focused;
    l.caption = s.enabled ? text : palette(XPColor::clBtnGrayText);
    return l;
}

SpeedButtonLook speedButtonLook(const XPState& s, bool flat, bool latched, const QColor& parent)
{
    SpeedButtonLook l;
    const bool pressed = s.pressed();
    if (flat && !s.enabled)
        l.face = parent;
    else if (pressed)
        l.face = MixColor(palette(XPColor::clBtnFaceShadow), palette(XPColor::clBtnFaceLight), 50);
    else if (latched)
        l.face = palette(XPColor::clBtnFaceShadow);
    else if (s.hot || !flat)
        l.face = palette(XPColor::clBtnFaceLight);
    else
        l.face = parent;

    if (!flat)
        l.outline = palette(XPColor::clBtnBorder);
    else if (!s.enabled)
        l.outline = parent;
    else if (s.hot)
        l.outline = palette(XPColor::clBtnBorder);
    else if (latched)
        l.outline = palette(XPColor::clBtnGrayText);
    else
        l.outline = parent;
    l.drawFace = l.face != parent;

    if (s.enabled && !pressed && !latched) {
        if ((s.hot && flat) || (!s.hot && !flat)) {
            l.bevel = true;
            l.bevelKind = Bevel::Raised;
        } else if (s.hot && !flat) {
            l.bevel = true;
            l.bevelKind = Bevel::Hot;
        }
    }
    if (!flat || (s.hot && s.enabled)) {
        l.softenCorners = true;
        l.cornerColour = palette(XPColor::clBtnBorder);
    } else if (flat && latched && s.enabled) {
        l.softenCorners = true;
        l.cornerColour = palette(XPColor::clBtnGrayText);
    }
    l.shifted = pressed || latched;
    return l;
}

CheckBoxLook checkBoxLook(const XPState& s, const QColor& window, const QColor& buttonShadow)
{
    CheckBoxLook l;
    if (!s.enabled)
        l.fill = window;
    else if (s.down || s.space)
        l.fill = palette(XPColor::clBtnFaceShadow);
    else
        l.fill = palette(XPColor::clBtnFaceLight);
    l.border = s.enabled ? palette(XPColor::clCheckBorder) : buttonShadow;
    if (s.enabled && s.hot) {
        l.bevel = true;
        l.bevelKind = Bevel::Hot;
    } else if (s.enabled && !s.pressed()) {
        l.bevel = true;
        l.bevelKind = Bevel::Field;
    }
    l.tick = s.enabled ? bgr(0x21A121) : buttonShadow;
    l.grayedMark = palette(s.hot ? XPColor::clCheckMark : XPColor::clCheckMarkGrayed);
    return l;
}

} // namespace volda::controls
