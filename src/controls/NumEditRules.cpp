#include "controls/NumEditRules.h"

#include <algorithm>

#include <QRegularExpression>

namespace volda::controls {
namespace {

using volda::Decimal;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// "-1234.50" as Decimal::toString gives it, split in sign, integral and
// fractional digits.
struct Digits {
    bool negative = false;
    QString whole;
    QString fraction;
};

Digits splitDigits(const Decimal& value)
{
    const QString s = value.toString();
    Digits d;
    int i = 0;
    if (s.startsWith(u'-')) {
        d.negative = true;
        i = 1;
    }
    const qsizetype dot = s.indexOf(u'.');
    d.whole = dot < 0 ? s.mid(i) : s.mid(i, dot - i);
    d.fraction = dot < 0 ? QString() : s.mid(dot + 1);
    return d;
}

QString joinDigits(const Digits& d, bool grouped)
{
    QString whole = d.whole;
    if (grouped)
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, kThousandsSeparator);
    QString out = d.negative ? QStringLiteral("-") : QString();
    out += whole;
    if (!d.fraction.isEmpty())
        out += kDecimalSeparator + d.fraction;
    return out;
}

// The value at `places` decimals; zero-filling is done on the text so that
// no scale change can overflow.
Digits fixedDigits(const Decimal& value, int places)
{
    places = std::clamp(places, 0, kMaxNumDecimals);
    Digits d = splitDigits(value.scale() > places ? value.rounded(places) : value);
    d.fraction = d.fraction.leftJustified(places, u'0');
    if (d.whole.isEmpty())
        d.whole = QStringLiteral("0");
    // A value that rounds to zero is written without a sign.
    if (d.negative && !d.whole.contains(QRegularExpression(QStringLiteral("[1-9]")))
        && !d.fraction.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        d.negative = false;
    return d;
}

bool isNegative(const QString& text)
{
    const std::optional<Decimal> v = TextToNumber(text);
    return v && v->sign() < 0;
}

} // namespace

std::optional<Decimal> TextToNumber(const QString& text)
{
    QString whole;
    QString fraction;
    bool separator = false;
    bool anyDigit = false;
    for (const QChar c : text) {
        if (isDigit(c)) {
            anyDigit = true;
            (separator ? fraction : whole) += c;
        } else if (c == kDecimalSeparator && !separator) {
            separator = true;
        }
    }
    if (!anyDigit)
        return Decimal();
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    qsizetype lead = 0;
    while (lead < whole.size() && whole[lead] == u'0')
        ++lead;
    whole = whole.mid(lead);
    if (fraction.size() > kMaxNumDecimals)
        return std::nullopt;
    QString digits = whole + fraction;
    lead = 0;
    while (lead < digits.size() - 1 && digits[lead] == u'0')
        ++lead;
    digits = digits.mid(lead);
    if (digits.isEmpty())
        return Decimal();
    if (digits.size() > 18)
        return std::nullopt;
    Decimal v = Decimal::fromScaled(digits.toLongLong(), static_cast<int>(fraction.size()));
    if (text.startsWith(u'-'))
        v = -v;
    return v;
}

QString FormatFixed(const Decimal& value, int places)
{
    return joinDigits(fixedDigits(value, places), false);
}

QString FormatNumber(const Decimal& value, int places)
{
    return joinDigits(fixedDigits(value, places), true);
}

QString FormatGeneral(const Decimal& value)
{
    Decimal v = value;
    const Digits all = splitDigits(v);
    const qsizetype significant = QString(all.whole + all.fraction).remove(QRegularExpression(QStringLiteral("^0+"))).size();
    if (significant > 15) {
        const int drop = std::min<int>(static_cast<int>(significant - 15), v.scale());
        v = v.rounded(v.scale() - drop);
    }
    Digits d = splitDigits(v);
    while (d.fraction.endsWith(u'0'))
        d.fraction.chop(1);
    if (d.whole.isEmpty())
        d.whole = QStringLiteral("0");
    if (v.isZero())
        d.negative = false;
    return joinDigits(d, false);
}

NumKeyResult FilterNumKey(const NumKeyInput& in)
{
    NumKeyResult r{NumKeyOutcome::Dropped, in.text, in.selStart};
    QChar key = in.key;
    QString text = in.text;
    int caret = std::clamp(in.selStart, 0, static_cast<int>(text.size()));
    int selLength = std::clamp(in.selLength, 0, static_cast<int>(text.size()) - caret);
    const bool allSelected = selLength == text.size();
    const bool negative = isNegative(text);

    // Width guard: the text never grows past the visible area.
    const bool widthKey = key == u',' || key == u'-' || key == u'.' || isDigit(key);
    if (widthKey && !in.keyFits && selLength == 0 && !(key == u'-' && negative))
        return r;

    // Filter.
    if (key == u',' || key == u'.')
        key = kDecimalSeparator;
    const bool allowed = key == u'\b' || key == kDecimalSeparator || key == u'-' || isDigit(key);
    r.outcome = NumKeyOutcome::Refused;
    if (!allowed)
        return r;
    if (negative && caret == 0 && selLength == 0 && key != u'-')
        return r; // nothing goes before the minus sign
    if (key == kDecimalSeparator && in.decimals == 0)
        return r;

    // Sign toggle.
    if (key == u'-' && !allSelected) {
        const int fromEnd = static_cast<int>(text.size()) - caret;
        const std::optional<Decimal> value = TextToNumber(text);
        if (value && value->sign() > 0)
            text.prepend(u'-');
        else if (value && value->sign() < 0)
            text.remove(0, 1);
        r.outcome = NumKeyOutcome::Handled;
        r.text = text;
        r.cursor = std::max(0, static_cast<int>(text.size()) - fromEnd);
        return r;
    }

    // Decimal separator.
    if (key == kDecimalSeparator && !allSelected) {
        const qsizetype existing = text.indexOf(kDecimalSeparator);
        if (existing >= 0) {
            r.outcome = NumKeyOutcome::Handled;
            r.cursor = static_cast<int>(existing) + 1;
            return r;
        }
        if (caret + in.decimals < text.size()) {
            text.truncate(caret + in.decimals);
            selLength = 0;
        }
    }

    // Decimal room: a digit typed among full decimals replaces the last one.
    const qsizetype sep = text.indexOf(kDecimalSeparator);
    if (key != u'\b' && sep >= 0 && selLength == 0 && caret >= sep + 1
        && text.size() - (sep + 1) >= in.decimals) {
        if (caret >= text.size())
            return r;
        text.chop(1);
    }

    // The typing itself.
    if (key == u'\b') {
        if (selLength > 0) {
            text.remove(caret, selLength);
        } else if (caret > 0) {
            text.remove(caret - 1, 1);
            --caret;
        }
    } else {
        text.replace(caret, selLength, key);
        ++caret;
    }
    if (!TextToNumber(text))
        return r;
    r.outcome = NumKeyOutcome::Typed;
    r.text = text;
    r.cursor = caret;
    return r;
}

QPoint CalculatorTopLeft(const QPoint& editOrigin, const QSize& editSize, const QSize& calculatorSize,
                         const QSize& desktopSize)
{
    const int x = editOrigin.x();
    const int y = editOrigin.y();
    const int left = desktopSize.width() < x + 135 ? x + editSize.width() - calculatorSize.width() - 2 : x - 2;
    const int top = desktopSize.height() < y + 205 ? y - calculatorSize.height() - 2 : y + editSize.height() - 3;
    return {left, top};
}

} // namespace volda::controls
