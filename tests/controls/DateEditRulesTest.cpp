#include <gtest/gtest.h>

#include "controls/DateEditRules.h"

using namespace volda::controls;

namespace {

const QDate kToday(2026, 5, 31);

TEST(DateEditRules, SerialsFollowThePlatformConvention)
{
    EXPECT_EQ(dateToSerial(QDate(1899, 12, 30)), 0.0);
    EXPECT_EQ(dateToSerial(QDate(2026, 1, 1)), 46023.0);
    EXPECT_EQ(dateToSerial(QDate(1, 1, 1)), kEmptyDate + 1);
    EXPECT_EQ(serialToDate(46023.75), QDate(2026, 1, 1));
    EXPECT_EQ(serialToDate(-1.5), QDate(1899, 12, 29));
    EXPECT_FALSE(serialToDate(kEmptyDate).isValid());
    EXPECT_EQ(dateToSerial(QDate()), kEmptyDate);
}

TEST(DateEditRules, FormatDate)
{
    EXPECT_EQ(FormatDate(kEmptyDate, true), "00/00/0000");
    EXPECT_EQ(FormatDate(kEmptyDate, false), "00/00/00");
    EXPECT_EQ(FormatDate(46023.0, true), "01/01/2026");
    EXPECT_EQ(FormatDate(46023.0, false), "01/01/26");
    EXPECT_EQ(FormatDate(1e12, true), "00/00/0000"); // outside the calendar
    EXPECT_EQ(GetEditMask(true, u'_'), "99/99/9999;_");
    EXPECT_EQ(GetEditMask(false, u'#'), "99/99/99;#");
}

TEST(DateEditRules, NormalizeDateTable)
{
    struct Case {
        const char* name;
        QString typed;
        int overCentury;
        QString expected;
    };
    const Case cases[] = {
        {"day only", "5//", 0, "05/00/0000"},
        {"unfilled mask", "//", 0, "00/00/0000"},
        {"half-typed year", "12/05/2", 0, "12/05/2022"},
        {"unpadded parts", "1/2/2026", 0, "01/02/2026"},
        {"three-digit day keeps last two", "123/5/2026", 0, "23/05/2026"},
        {"two-digit year", "01/01/26", 0, "01/01/2026"},
        {"three-digit year", "01/01/995", 0, "01/01/2995"},
        {"pivot moves century back", "01/01/95", 50, "01/01/1995"},
        {"no pivot keeps century", "01/01/95", 0, "01/01/2095"},
        {"below pivot keeps century", "01/01/30", 50, "01/01/2030"},
        {"blanks and letters dropped", " 3/ 4/2026x", 0, "03/04/2026"},
        {"empty text", "", 0, "00/00/0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeDate(c.typed, c.overCentury, kToday), c.expected) << c.name;
}

TEST(DateEditRules, ValidityAndBlankness)
{
    EXPECT_TRUE(IsDateValid("29/02/2024", kToday));
    EXPECT_FALSE(IsDateValid("29/02/2025", kToday));
    EXPECT_FALSE(IsDateValid("29/02/1900", kToday));
    EXPECT_TRUE(IsDateValid("29/02/2000", kToday));
    EXPECT_FALSE(IsDateValid("31/04/2026", kToday));
    EXPECT_FALSE(IsDateValid("15/13/2026", kToday));
    EXPECT_FALSE(IsDateValid("15/01/0000", kToday));
    EXPECT_TRUE(IsDateBlank("00/00/0000"));
    EXPECT_TRUE(IsDateBlank("  /  /    "));
    EXPECT_FALSE(IsDateBlank("00/00/0001"));
    EXPECT_EQ(DaysInMonthOf(2, 2024), 29);
    EXPECT_EQ(DaysInMonthOf(2, 2100), 28);
    EXPECT_EQ(DaysInMonthOf(0, 2026), 0);
}

TEST(DateEditRules, TextToDate)
{
    EXPECT_EQ(TextToDate("01/02/2026", kToday), dateToSerial(QDate(2026, 2, 1)));
    EXPECT_EQ(TextToDate("15/03/26", kToday), dateToSerial(QDate(2026, 3, 15))); // 8 characters
    EXPECT_EQ(TextToDate("00/00/0000", kToday), kEmptyDate);
    EXPECT_EQ(TextToDate("//", kToday), kEmptyDate);
    EXPECT_EQ(TextToDate("31/04/2026", kToday), kEmptyDate);
}

TEST(DateEditRules, CompleteDateTable)
{
    struct Case {
        const char* name;
        QString normalized;
        QDate today;
        QString expected;
    };
    const Case cases[] = {
        {"past the month's end", "31/04/2026", kToday, "30/04/2026"},
        {"29 Feb of a common year", "29/02/2025", kToday, "28/02/2025"},
        {"29 Feb of a leap year", "29/02/2024", kToday, "29/02/2024"},
        {"month 13", "15/13/2026", kToday, "15/12/2026"},
        {"only the day", "05/00/0000", kToday, "05/05/2026"},
        {"only February on the 31st", "00/02/0000", kToday, "28/02/2026"},
        {"only February on the 30th", "00/02/0000", QDate(2024, 1, 30), "29/02/2024"},
        {"valid date unchanged", "01/02/2026", kToday, "01/02/2026"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompleteDate(c.normalized, c.today, true), c.expected) << c.name;
    EXPECT_EQ(CompleteDate("31/04/2026", kToday, false), "30/04/26");
}

TEST(DateEditRules, CalendarOpensWhereItFits)
{
    const QSize edit(100, 21);
    const QSize calendar(179, 131);
    const QSize desktop(1024, 768);
    EXPECT_EQ(CalendarTopLeft({100, 200}, edit, calendar, desktop), QPoint(98, 218));
    // Near the right edge it ends at the edit's right edge.
    EXPECT_EQ(CalendarTopLeft({900, 200}, edit, calendar, desktop), QPoint(900 + 100 - 179 - 2, 218));
    // Near the bottom it opens above the edit.
    EXPECT_EQ(CalendarTopLeft({100, 700}, edit, calendar, desktop), QPoint(98, 700 - 131 - 2));
}

TEST(DateEditRules, CalendarStepsTable)
{
    struct Case {
        const char* name;
        QDate from;
        int step;
        bool shift;
        bool ctrl;
        QDate expected;
    };
    const Case cases[] = {
        {"31 Jan forward, common year", QDate(2026, 1, 31), 1, false, false, QDate(2026, 2, 28)},
        {"31 Jan forward, leap year", QDate(2024, 1, 31), 1, false, false, QDate(2024, 2, 29)},
        {"December forward", QDate(2026, 12, 10), 1, false, false, QDate(2027, 1, 10)},
        {"January back", QDate(2026, 1, 10), -1, false, false, QDate(2025, 12, 10)},
        {"Ctrl: ten years", QDate(2026, 3, 5), 1, false, true, QDate(2036, 3, 5)},
        {"Shift: one year back", QDate(2024, 2, 29), -1, true, false, QDate(2023, 2, 28)},
        {"Shift wins over Ctrl", QDate(2026, 3, 5), 1, true, true, QDate(2027, 3, 5)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepCalendarDate(c.from, c.step, c.shift, c.ctrl), c.expected) << c.name;
}

} // namespace
