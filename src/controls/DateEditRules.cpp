#include "controls/DateEditRules.h"

#include <algorithm>
#include <cmath>

namespace volda::controls {
namespace {

const qint64 kSerialZeroJulianDay = QDate(1899, 12, 30).toJulianDay();
constexpr double kFirstSerial = -693593.0; // 1 January 0001
constexpr double kLastSerial = 2958465.0;  // 31 December 9999

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

// Reads a part of a text as a decimal integer, blanks ignored; an empty or
// non-numeric part reads 0.
int readPart(const QString& text, int from, int count)
{
    QString part = text.mid(from, count);
    part.remove(u' ');
    bool ok = false;
    const int value = part.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

double dateToSerial(const QDate& date)
{
    if (!date.isValid())
        return kEmptyDate;
    return static_cast<double>(date.toJulianDay() - kSerialZeroJulianDay);
}

QDate serialToDate(double serial)
{
    if (!(serial >= kFirstSerial && serial < kLastSerial + 1.0))
        return {};
    return QDate::fromJulianDay(kSerialZeroJulianDay + static_cast<qint64>(std::trunc(serial)));
}

QString FormatDate(double serial, bool century)
{
    const QDate date = serial == kEmptyDate ? QDate() : serialToDate(serial);
    if (!date.isValid())
        return century ? QStringLiteral("00/00/0000") : QStringLiteral("00/00/00");
    const QString year = QString::number(date.year()).rightJustified(4, u'0');
    return twoDigits(date.day()) + kDateSeparator + twoDigits(date.month()) + kDateSeparator
        + (century ? year : year.right(2));
}

QString GetEditMask(bool century, QChar baseChar)
{
    return QStringLiteral("99/99/99") + (century ? QStringLiteral("99") : QString()) + u';'
        + baseChar;
}

QString NormalizeDate(const QString& text, int overCentury, const QDate& today)
{
    QString kept;
    for (const QChar c : text) {
        if ((c >= u'0' && c <= u'9') || c == kDateSeparator)
            kept += c;
    }
    kept += kDateSeparator;
    kept += kDateSeparator;
    const QStringList parts = kept.split(kDateSeparator);
    const QString day = (QStringLiteral("00") + parts.value(0)).right(2);
    const QString month = (QStringLiteral("00") + parts.value(1)).right(2);
    QString year = parts.value(2);
    if (year.isEmpty()) {
        year = QStringLiteral("0000");
    } else if (year.size() < 4) {
        int reference = today.year();
        if (overCentury != 0 && year.size() < 3 && year.toInt() > overCentury)
            reference -= 100;
        year = QString::number(reference).left(4 - year.size()) + year;
    }
    return day + kDateSeparator + month + kDateSeparator + year;
}

DateParts SplitDate(const QString& text, const QDate& today)
{
    DateParts p;
    p.day = readPart(text, 0, 2);
    p.month = readPart(text, 3, 2);
    p.year = readPart(text, 6, 4);
    if (text.size() == 8)
        p.year += today.year() / 100 * 100;
    return p;
}

int DaysInMonthOf(int month, int year)
{
    static constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kLengths[month - 1];
}

bool IsDateValid(const QString& text, const QDate& today)
{
    const DateParts p = SplitDate(text, today);
    return p.day >= 1 && p.month >= 1 && p.month <= 12 && p.day <= DaysInMonthOf(p.month, p.year)
        && p.year >= kFirstYear && p.year <= kLastYear;
}

bool IsDateBlank(const QString& text)
{
    for (const QChar c : text) {
        if (c >= u'1' && c <= u'9')
            return false;
    }
    return true;
}

double TextToDate(const QString& text, const QDate& today)
{
    if (IsDateBlank(text) || !IsDateValid(text, today))
        return kEmptyDate;
    const DateParts p = SplitDate(text, today);
    return dateToSerial(QDate(p.year, p.month, p.day));
}

QString CompleteDate(const QString& text, const QDate& today, bool century)
{
    DateParts p = SplitDate(text, today);
    if (p.year == 0)
        p.year = today.year();
    if (p.month == 0)
        p.month = today.month();
    else if (p.month > 12)
        p.month = 12;
    if (p.day == 0)
        p.day = today.day();
    const int last = DaysInMonthOf(p.month, p.year);
    if (p.day > last)
        p.day = last;
    return FormatDate(dateToSerial(QDate(p.year, p.month, p.day)), century);
}

QPoint CalendarTopLeft(const QPoint& editOrigin, const QSize& editSize, const QSize& calendarSize,
                       const QSize& desktopSize)
{
    int left = editOrigin.x() - 2;
    if (desktopSize.width() < editOrigin.x() + calendarSize.width())
        left = editOrigin.x() + editSize.width() - calendarSize.width() - 2;
    int top = editOrigin.y() + editSize.height() - 3;
    if (desktopSize.height() < editOrigin.y() + calendarSize.height())
        top = editOrigin.y() - calendarSize.height() - 2;
    return {left, top};
}

QDate StepCalendarDate(const QDate& date, int step, bool shift, bool ctrl)
{
    int year = date.year();
    int month = date.month();
    if (shift)
        year += step;
    else if (ctrl)
        year += 10 * step;
    else
        month += step;
    if (month > 12) {
        month = 1;
        ++year;
    } else if (month < 1) {
        month = 12;
        --year;
    }
    year = std::clamp(year, 1, 9999);
    return QDate(year, month, std::min(date.day(), DaysInMonthOf(month, year)));
}

} // namespace volda::controls
