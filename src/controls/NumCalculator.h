#pragma once

#include <QChar>
#include <QString>

#include "platform/db/Decimal.h"

namespace volda::controls {

// The four-function calculator behind the numeric edit's drop-down, free of
// widgets. Arithmetic is exact; every result is rounded to 15 significant
// digits, the precision the display shows. "E" is shown for a division by
// zero (which clears everything) and for results of magnitude 1e15 or more;
// a result too large for the exact type also clears everything and shows
// "E" instead of failing.
class NumCalculator {
public:
    // Pending operators: none, '+', '-', '×', '÷'.
    static constexpr QChar kNone = QChar();
    static constexpr QChar kMultiply = QChar(0x00D7);
    static constexpr QChar kDivide = QChar(0x00F7);
    static constexpr int kMaxEntry = 14;

    // Clears everything and starts from `value` (the edit's value).
    void start(const volda::Decimal& value);

    // A digit, the decimal separator (',', '.' or '·') or backspace ('\b').
    void enterChar(QChar c);
    // '+', '-', '×' ('*' accepted) or '÷' ('/' accepted).
    void pressOperator(QChar op);
    void result();
    void percent();
    void sign();
    void clearEntry();
    void clearAll();

    QString display() const { return m_display; }
    bool showsError() const { return m_display == u"E"; }
    QString entry() const { return m_entry; }
    volda::Decimal accumulator() const { return m_acc; }
    QChar pendingOperator() const { return m_operator; }

private:
    volda::Decimal entryValue() const;
    bool apply();
    void show();

    volda::Decimal m_acc;
    QString m_entry;
    QChar m_operator = kNone;
    bool m_enterChanged = false;
    QString m_display = QStringLiteral("0");
};

} // namespace volda::controls
