#pragma once

#include <QDate>
#include <QPoint>
#include <QSize>
#include <QString>

// Date arithmetic of the date edit, free of widgets. Texts are read the way
// the edit holds them: day, month, year separated by '/', unfilled mask
// positions missing or blank. "Today" is always handed in so that the rules
// are testable and a run never sees the date change half-way.
namespace volda::controls {

// Serial of an empty date edit: one day before 1 January 0001.
inline constexpr double kEmptyDate = -693594.0;

// The edit's date separator, whatever the process locale.
inline constexpr QChar kDateSeparator = u'/';

// Platform date serial (days since 30 December 1899) of a date; the time
// part of a serial is dropped when converting back. An invalid QDate gives
// the empty date and the empty date gives an invalid QDate.
double dateToSerial(const QDate& date);
QDate serialToDate(double serial);

struct DateParts {
    int day = 0;
    int month = 0;
    int year = 0;
};

// "dd/mm/yyyy" ("dd/mm/yy" without century); the empty date (or any serial
// outside the calendar) gives "00/00/0000" / "00/00/00".
QString FormatDate(double serial, bool century);

// Qt input mask for the edit: digit positions, '/' kept in the text,
// `baseChar` shown in unfilled positions.
QString GetEditMask(bool century, QChar baseChar);

// Turns whatever was typed into "dd/mm/yyyy": digits and separators only,
// day and month from the last two digits of their part, a missing year is
// "0000", a short year takes the leading digits of the reference year (the
// current one, or the one a century back when `overCentury` is non-zero, the
// year has at most two digits and is above `overCentury`).
QString NormalizeDate(const QString& text, int overCentury, const QDate& today);

// Day (chars 1-2), month (4-5), year (7-10), blanks ignored, empty reads 0;
// an 8-character text has a two-digit year and gets today's century added.
DateParts SplitDate(const QString& text, const QDate& today);

// Length of a month of the Gregorian calendar; 0 outside 1..12.
int DaysInMonthOf(int month, int year);

// Years an accounting exercise can have; a date outside them is a slip of
// the keyboard (0220 for 2026), never a date to store.
inline constexpr int kFirstYear = 1900;
inline constexpr int kLastYear = 2099;

// A real calendar date in kFirstYear..kLastYear.
bool IsDateValid(const QString& text, const QDate& today);

// True when the text holds none of the digits 1..9.
bool IsDateBlank(const QString& text);

// Serial of a valid, non-blank text; the empty date otherwise.
double TextToDate(const QString& text, const QDate& today);

// Fills the gaps of a partly typed date on exit: missing year, month or day
// become today's, a month above 12 becomes 12, a day past the month's end the
// month's last day. Returns the completed date formatted by FormatDate.
QString CompleteDate(const QString& text, const QDate& today, bool century);

// Top-left corner of the calendar popup for an edit whose client origin is
// at `editOrigin` (screen coordinates): below the edit, or to the left /
// above it when it would pass the desktop's right / bottom edge.
QPoint CalendarTopLeft(const QPoint& editOrigin, const QSize& editSize, const QSize& calendarSize,
                       const QSize& desktopSize);

// The calendar's month up-down: `step` is +1 or -1. With `shift` the year
// moves by the step, else with `ctrl` by ten steps, else the month moves
// (across year ends). The day is cut to the new month's length.
QDate StepCalendarDate(const QDate& date, int step, bool shift, bool ctrl);

} // namespace volda::controls
