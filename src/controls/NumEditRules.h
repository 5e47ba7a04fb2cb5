#pragma once

#include <optional>

#include <QChar>
#include <QPoint>
#include <QSize>
#include <QString>

#include "platform/db/Decimal.h"

// Number rules of the numeric edit and its calculator, free of widgets.
// Values are exact decimals; texts use the system's Portuguese separators
// whatever the process locale, as the date edit does with its '/'.
namespace volda::controls {

inline constexpr QChar kDecimalSeparator = u',';
inline constexpr QChar kThousandsSeparator = u'.';

// Most decimals an edit can hold: the exact value type keeps 18 digits.
inline constexpr int kMaxNumDecimals = volda::Decimal::kMaxScale;

// Reads an edit's text: every digit in order plus the first decimal
// separator; everything else (thousands separators, blanks, letters, signs)
// is skipped. A leading '-' makes the result negative. A text without digits
// reads 0. nullopt when the digits do not fit the exact value type (more
// than 18 significant digits); the edit never lets such a text be typed.
std::optional<volda::Decimal> TextToNumber(const QString& text);

// `places` decimals (rounded half away from zero, or zero-filled), no
// grouping: "-1234,50".
QString FormatFixed(const volda::Decimal& value, int places);

// As FormatFixed, with thousands separators: "-1.234,50".
QString FormatNumber(const volda::Decimal& value, int places);

// The shortest text of the value rounded to 15 significant digits, no
// grouping, no trailing decimal zeros: "1234,5", "-0,25", "10". Integral
// parts longer than 15 digits are written whole.
QString FormatGeneral(const volda::Decimal& value);

// One key typed into the numeric edit, with the edit's state around it.
struct NumKeyInput {
    QString text;
    int selStart = 0;  // the caret, or the start of the selection
    int selLength = 0;
    int decimals = 2;
    QChar key;          // '\b' for backspace
    bool keyFits = true; // the key's character fits the room left in the edit
};

enum class NumKeyOutcome {
    Typed,   // text and caret below hold the result
    Handled, // changed without typing (sign toggle, caret to the separator)
    Refused, // beep
    Dropped, // silently: no room for it in the visible area
};

struct NumKeyResult {
    NumKeyOutcome outcome = NumKeyOutcome::Dropped;
    QString text;
    int cursor = 0;
};

// The key chain of the numeric edit: width guard, filter, sign toggle,
// decimal separator, decimal room, then the typing itself. Text and cursor
// of the result are meaningful for every outcome (unchanged when refused or
// dropped). A key that would leave a number the exact type cannot hold is
// refused like any key that cannot be part of the number.
NumKeyResult FilterNumKey(const NumKeyInput& in);

// Top-left of the calculator for an edit whose client origin is at
// `editOrigin` (screen): below the edit, or left of / above it when it
// would pass the desktop's right / bottom edge.
QPoint CalculatorTopLeft(const QPoint& editOrigin, const QSize& editSize, const QSize& calculatorSize,
                         const QSize& desktopSize);

} // namespace volda::controls
